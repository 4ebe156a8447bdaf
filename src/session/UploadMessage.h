#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The upload socket's text messages: the listener's header first, then the
// studio's replies, JSON objects of "type" "file". Reading rule as everywhere: a
// key that is missing or of another JSON type is absent.
namespace UploadMessage {

// {"type":"file","name","size","who"}: what follows, announced before any chunk.
QJsonObject header(const QString& name, qint64 size, const QString& who);

// One reply of the studio; any of its keys may be present.
struct Reply {
  std::optional<QString> error;  // the studio refuses, with the text to show
  bool ready = false;            // true: start sending chunks
  std::optional<qint64> got;     // bytes received so far
  bool done = false;             // true: the whole file arrived
};

// None unless the text is a JSON object with "type" "file".
std::optional<Reply> readReply(const QString& text);

}  // namespace UploadMessage
