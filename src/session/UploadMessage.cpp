/*
 * Builds the header that announces a file and decodes the studio's replies to it, reading each key
 * through the JsonRead look-ups.
 */
#include "session/UploadMessage.h"

#include "session/StudioMessage.h"

#include <QJsonDocument>

namespace UploadMessage {

QJsonObject header(const QString& name, qint64 size, const QString& who) {
  return {{QStringLiteral("type"), QStringLiteral("file")},
          {QStringLiteral("name"), name},
          {QStringLiteral("size"), size},
          {QStringLiteral("who"), who}};
}

std::optional<Reply> readReply(const QString& text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  // Comparing the optional itself makes a missing or non-string "type" fail just like a different
  // one.
  if (JsonRead::string(o, QStringLiteral("type")) != QStringLiteral("file")) return std::nullopt;
  Reply r;
  // `error` and `got` stay optional, so an empty text or 0 bytes can be told from an absent key.
  r.error = JsonRead::string(o, QStringLiteral("error"));
  r.ready = JsonRead::boolean(o, QStringLiteral("ready")).value_or(false);
  r.got = JsonRead::integer(o, QStringLiteral("got"));
  r.done = JsonRead::boolean(o, QStringLiteral("done")).value_or(false);
  return r;
}

}  // namespace UploadMessage
