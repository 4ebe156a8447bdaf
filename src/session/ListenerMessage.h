#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The listener's text messages to the studio, one JSON object each, keyed by
// "type". Session::send() serialises and sends them.
namespace ListenerMessage {

QJsonObject client(bool mac);                  // answers every "hello"
QJsonObject format(const QString& value);      // the audio format asked for
QJsonObject name(const QString& name);         // the display name, untrimmed
QJsonObject ping(const QJsonValue& t);         // echoes the studio's "t"
QJsonObject react(const QString& e);
QJsonObject typing(const QString& name);
QJsonObject chat(const QString& line, const QString& name);  // the line trimmed
QJsonObject pause(bool on);
QJsonObject ab(bool b);

// What "format" asks for: the quality, except 16-bit PCM for AAC that the studio
// cannot send.
QString formatValue(const QString& quality, bool aacOK);
// Whether a name is worth sending: not blank after trimming spaces and tabs.
bool nameWorthSending(const QString& name);
// Whether a text holds more than spaces and tabs (a typed line worth announcing).
bool hasText(const QString& text);

}  // namespace ListenerMessage
