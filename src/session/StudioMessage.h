#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

// The studio's text messages on the session socket: one JSON object per message,
// named by its string "type". Reading rule: a key that is missing or holds another
// JSON type than the one expected counts as absent and takes its default; a text
// that is not an object with a string "type", or whose type is unknown, is no
// message at all. Every string is read through the outside-text gate: names are
// cleaned and cut to a name's bound, any other string to a line's.
namespace StudioMessage {

struct Waiting {};
struct TurnedAway {};
struct Full {};
struct Password {
  bool wrong = false;
};
// The A/B state, from an "ab" message or the "ab" object of "hello".
struct AB {
  bool ready = false;
  bool client = false;
  QString name;
  QString aname;
  bool b = false;
};
struct Hello {
  qint64 rate = 48000;
  bool aac = false;
  bool talk = false;
  bool vopus = false;
  bool vconn = false;
  bool vpause = false;
  std::optional<bool> scam;  // absent: no change
  std::optional<bool> shot;  // absent: no change
  bool screen = false;
  bool cam = true;             // only an explicit false forbids the camera
  std::optional<quint32> you;  // absent, or out of 0…4294967295: no change
  std::optional<AB> ab;        // absent: no change
};
struct Typing {
  bool fromStudio = false;  // "from" is "studio"
  QString name = QStringLiteral("Listener");
};
struct ChatFile {
  QString id;    // any JSON value, in its text form
  QString name;  // the name the studio stores it under, as sent, for its address
  qint64 size = 0;
};
struct Chat {
  bool past = false;
  QString text;  // the line, or the shown name of the file
  bool fromStudio = false;
  QString name = QStringLiteral("Listener");
  std::optional<ChatFile> file;
};
struct View {
  bool show = false;
};
struct Muted {
  bool on = false;
};
struct Started {
  bool on = true;
};
struct React {
  QString e = QStringLiteral("👍");
  QString name;
};
struct People {
  std::optional<double> since;  // seconds since the session started; absent: no change
  qint64 count = 0;
};
struct Ping {
  QJsonValue t = QJsonValue(0);  // echoed back unchanged
};

using Message = std::variant<Waiting, TurnedAway, Full, Password, Hello, Typing, Chat, View, Muted,
                             Started, React, People, AB, Ping>;

std::optional<Message> read(const QByteArray& utf8);
std::optional<Message> read(const QString& text);

// Exposed for the other readers of the same rule ("hello"'s "ab", tests).
AB readAB(const QJsonObject& o);

}  // namespace StudioMessage

// The reading rule's typed look-ups: nothing when the key is missing or of
// another JSON type. "Int" is an integral number (JSON has one number type).
namespace JsonRead {
std::optional<bool> boolean(const QJsonObject& o, const QString& key);
std::optional<qint64> integer(const QJsonObject& o, const QString& key);
std::optional<double> number(const QJsonObject& o, const QString& key);
std::optional<QString> string(const QJsonObject& o, const QString& key);
std::optional<QJsonObject> object(const QJsonObject& o, const QString& key);
// A JSON value as text: strings as they are, numbers in decimal, objects and
// arrays as compact JSON, null and undefined as "".
QString text(const QJsonValue& v);
}  // namespace JsonRead
