/*
 * Builds the JSON objects the listener sends, and holds the small checks on what to send. The
 * builders start from typed(), which sets "type", and keep no state. They do not call the checks,
 * so a caller has to apply formatValue(), nameWorthSending() or hasText() itself.
 */
#include "session/ListenerMessage.h"

namespace ListenerMessage {
namespace {
QJsonObject typed(const char* type) { return {{QStringLiteral("type"), QString::fromLatin1(type)}}; }

// Most messages carry one value beside their type.
QJsonObject typed(const char* type, const char* key, const QJsonValue& value) {
  QJsonObject o = typed(type);
  o.insert(QString::fromLatin1(key), value);
  return o;
}
}  // namespace

QJsonObject client(bool mac) { return typed("client", "app", mac ? QStringLiteral("mac") : QStringLiteral("ios")); }

QJsonObject format(const QString& value) { return typed("format", "value", value); }

QJsonObject name(const QString& name) { return typed("name", "name", name); }

QJsonObject ping(const QJsonValue& t) { return typed("ping", "t", t); }

QJsonObject react(const QString& e) { return typed("react", "e", e); }

QJsonObject typing(const QString& name) { return typed("typing", "name", name); }

QJsonObject chat(const QString& line, const QString& name) {
  QJsonObject o = typed("chat");
  // Trimming can leave an empty "text"; the message is built all the same.
  o.insert(QStringLiteral("text"), line.trimmed());
  o.insert(QStringLiteral("name"), name);
  return o;
}

QJsonObject pause(bool on) { return typed("pause", "on", on); }

QJsonObject ab(bool b) { return typed("ab", "b", b); }

QString formatValue(const QString& quality, bool aacOK) {
  // Only "aac" is ever replaced; other qualities pass through unchanged whatever aacOK says.
  return quality == QLatin1String("aac") && !aacOK ? QStringLiteral("s16") : quality;
}

bool nameWorthSending(const QString& name) { return hasText(name); }

// Empty text gives false. A line break counts as text here, although trimmed() in chat() would
// strip it.
bool hasText(const QString& text) {
  for (QChar c : text) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) return true;
  }
  return false;
}

}  // namespace ListenerMessage
