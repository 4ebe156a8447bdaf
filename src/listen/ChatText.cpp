/*
 * Turns chat lines into rich text or link records, and byte counts into short size labels. Finding
 * links is left to ChatLinks; the functions here keep no state between calls.
 */
#include "listen/ChatText.h"

#include "session/ChatLinks.h"

#include <array>
#include <cmath>

QString ChatText::linkified(const QString& line) { return ChatLinks::html(line); }

QVariantList ChatText::links(const QString& line) {
  QVariantList out;
  // `start` and `length` index the original line, not its escaped or linked form.
  for (const ChatLinks::Link& l : ChatLinks::find(line))
    out << QVariantMap{{"start", l.start}, {"length", l.length}, {"text", line.mid(l.start, l.length)}, {"url", l.url}};
  return out;
}

QString ChatText::escaped(const QString& text) { return text.toHtmlEscaped(); }

QString ChatText::byteCount(qint64 bytes) {
  if (bytes == 0) return QStringLiteral("Zero KB");
  if (bytes == 1) return QStringLiteral("1 byte");
  if (std::llabs(bytes) < 1000) return QString::number(bytes) + QStringLiteral(" bytes");
  struct Unit {
    const char* name;
    int decimals;
  };
  static constexpr std::array<Unit, 6> kUnits{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};
  // Worked example: 999600 bytes is 999.6 KB, which rounds to 1000 at no decimals, so it moves on
  // to 0.9996 MB, is written "1.0" and ends as "1 MB".
  double value = double(bytes) / 1000.0;
  size_t unit = 0;
  // A value that rounds up to 1000 of a unit is written in the next one.
  while (unit + 1 < kUnits.size()) {
    const double scale = std::pow(10.0, kUnits[unit].decimals);
    if (std::fabs(std::round(value * scale) / scale) < 1000.0) break;
    value /= 1000.0;
    ++unit;
  }
  QString number = QString::number(value, 'f', kUnits[unit].decimals);
  // Only digits after a point are trimmed; without this test "100" KB would shrink to "1".
  if (number.contains(QLatin1Char('.'))) {
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
  }
  return number + QLatin1Char(' ') + QLatin1String(kUnits[unit].name);
}
