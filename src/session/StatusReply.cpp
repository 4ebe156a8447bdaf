/*
 * Parses a status body strictly, then passes the link through the outside-text gate, so callers
 * get a whole reply or none.
 */
#include "session/StatusReply.h"

#include "session/OutsideText.h"
#include "session/StudioMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<StatusReply> StatusReply::decode(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const std::optional<bool> live = JsonRead::boolean(doc.object(), QStringLiteral("live"));
  const std::optional<QString> url = JsonRead::string(doc.object(), QStringLiteral("url"));
  // An offline answer needs its link too: {"live":false} alone gives nothing, while an empty "url"
  // string passes.
  if (!live || !url) return std::nullopt;
  return StatusReply{*live, OutsideText::line(*url)};
}
