/*
 * Reads a stored flag through the session; null or another object type gives false.
 */
#include "listen/ListenSettings.h"

#include "platform/Settings.h"
#include "session/Session.h"

bool ListenSettings::hadPics(QObject* session) const {
  const auto* s = qobject_cast<Session*>(session);
  return s && s->settings().boolean(QStringLiteral("hadPics"));
}
