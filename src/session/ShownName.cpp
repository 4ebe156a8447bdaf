/*
 * Drops bidirectional control characters from a copy of the name; each is one UTF-16 unit, so
 * testing single QChars is enough.
 */
#include "session/ShownName.h"

namespace {

bool reorders(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
         u == 0x061C;
}

}  // namespace

QString shownName(const QString& name) {
  QString out = name;
  out.removeIf(reorders);
  return out;
}
