#include "session/StatusLookup.h"

#include "platform/HttpGet.h"
#include "session/StudioMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

std::optional<StatusReply> StatusReply::decode(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const std::optional<bool> live = JsonRead::boolean(doc.object(), QStringLiteral("live"));
  const std::optional<QString> url = JsonRead::string(doc.object(), QStringLiteral("url"));
  if (!live || !url) return std::nullopt;
  return StatusReply{*live, *url};
}

namespace StatusLookup {

QUrl address(const QUrl& root, const QString& studioName) {
  QUrl url = root;
  url.setPath(QStringLiteral("/"));
  QUrlQuery query;
  // Fully encoded, so a name holding "&", "=" or "#" stays one value.
  query.setQueryItems({{QStringLiteral("status"), QStringLiteral("1")},
                       {QStringLiteral("u"), QString::fromLatin1(QUrl::toPercentEncoding(studioName.toLower()))}});
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

void start(const QUrl& root, const QString& studioName, std::weak_ptr<void> owner,
           std::function<void(std::optional<StatusReply>)> done, double timeout) {
  HttpGet::start(address(root, studioName), std::move(owner), [done = std::move(done)](const HttpGet::Reply& r) {
    done(r.body ? StatusReply::decode(*r.body) : std::nullopt);
  }, timeout);
}

}  // namespace StatusLookup
