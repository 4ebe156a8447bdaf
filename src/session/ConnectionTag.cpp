/*
 * Shortens a random UUID, without braces so they take no place.
 */
#include "session/ConnectionTag.h"

#include <QUuid>

namespace {
constexpr int kTagLength = 10;
}

QString connectionTag() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(kTagLength);
}
