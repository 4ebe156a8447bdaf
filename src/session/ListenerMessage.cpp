#include "session/ListenerMessage.h"

namespace ListenerMessage {
namespace {
QJsonObject typed(const char* type) { return {{QStringLiteral("type"), QString::fromLatin1(type)}}; }
}  // namespace

QJsonObject client(bool mac) {
  QJsonObject o = typed("client");
  o.insert(QStringLiteral("app"), mac ? QStringLiteral("mac") : QStringLiteral("ios"));
  return o;
}

QJsonObject format(const QString& value) {
  QJsonObject o = typed("format");
  o.insert(QStringLiteral("value"), value);
  return o;
}

QJsonObject name(const QString& name) {
  QJsonObject o = typed("name");
  o.insert(QStringLiteral("name"), name);
  return o;
}

QJsonObject ping(const QJsonValue& t) {
  QJsonObject o = typed("ping");
  o.insert(QStringLiteral("t"), t);
  return o;
}

QJsonObject react(const QString& e) {
  QJsonObject o = typed("react");
  o.insert(QStringLiteral("e"), e);
  return o;
}

QJsonObject typing(const QString& name) {
  QJsonObject o = typed("typing");
  o.insert(QStringLiteral("name"), name);
  return o;
}

QJsonObject chat(const QString& line, const QString& name) {
  QJsonObject o = typed("chat");
  o.insert(QStringLiteral("text"), line.trimmed());
  o.insert(QStringLiteral("name"), name);
  return o;
}

QJsonObject pause(bool on) {
  QJsonObject o = typed("pause");
  o.insert(QStringLiteral("on"), on);
  return o;
}

QJsonObject ab(bool b) {
  QJsonObject o = typed("ab");
  o.insert(QStringLiteral("b"), b);
  return o;
}

QString formatValue(const QString& quality, bool aacOK) {
  return quality == QLatin1String("aac") && !aacOK ? QStringLiteral("s16") : quality;
}

bool nameWorthSending(const QString& name) {
  for (QChar c : name) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) return true;
  }
  return false;
}

}  // namespace ListenerMessage
