#include "session/StatusLookup.h"

#include "platform/HttpGet.h"
#include <QUrlQuery>

namespace StatusLookup {

namespace {
// A status reply is a few dozen bytes; a larger answer is none.
constexpr qint64 kMaxReply = 64 * 1024;
}  // namespace

QUrl address(const QUrl& root, const QString& studioName) {
  QUrl url = root;
  url.setPath(QStringLiteral("/"));
  QUrlQuery query;
  // Fully encoded, so a name holding "&", "=" or "#" stays one value.
  query.setQueryItems({{QStringLiteral("status"), QStringLiteral("1")},
                       {QStringLiteral("u"), QString::fromLatin1(QUrl::toPercentEncoding(studioName.toLower()))}});
  // The value is already percent-encoded, so strict parsing takes it as it stands: the name "A&b"
  // travels as "u=a%26b".
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

void start(const QUrl& root, const QString& studioName, std::weak_ptr<void> owner,
           std::function<void(std::optional<StatusReply>)> done, double timeout) {
  HttpGet::start(address(root, studioName), std::move(owner), [done = std::move(done)](const HttpGet::Reply& r) {
    done(r.body ? StatusReply::decode(*r.body) : std::nullopt);
  }, timeout, kMaxReply);
}

}  // namespace StatusLookup
