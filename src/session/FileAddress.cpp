/*
 * Extends the base address's path and replaces its query, so one in `base` never survives.
 */
#include "session/FileAddress.h"

QUrl fileAddress(const QUrl& base, const QString& id, const QString& name, const QString& query) {
  const auto component = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
  QUrl address = base;
  // Components are encoded before joining: "a/b" goes in as "a%2Fb" and adds no path level.
  address.setPath(base.path(QUrl::FullyEncoded) + QStringLiteral("file/") + component(id) + QLatin1Char('/') + component(name),
                  QUrl::TolerantMode);
  if (query.isEmpty()) {
    address.setQuery(QString());
  } else {
    address.setQuery(query, QUrl::TolerantMode);
  }
  return address;
}
