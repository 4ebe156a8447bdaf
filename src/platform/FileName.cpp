/*
 * Keeps what follows the last slash: "a/b.txt" gives "b.txt", "a/" gives an empty name.
 */
#include "platform/FileName.h"

QString lastPathComponent(const QString& name) {
  const QString last = name.section(QLatin1Char('/'), -1);
  if (last == QLatin1String(".") || last == QLatin1String("..")) return {};
  return last;
}
