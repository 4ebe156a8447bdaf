#pragma once

#include "session/Endpoints.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// One item of a URL query: a name, and a value unless the item had no "=".
struct QueryItem {
  QString name;
  std::optional<QString> value;
  bool operator==(const QueryItem&) const = default;
};

// What the listener typed, pasted, opened or scanned, turned into what to join.
namespace JoinText {

// The app's URL scheme is dropped in any letter case, then a leading "local/",
// then the "qr=1" query item (case-sensitive).
QString normalise(QString t);

// A link to open as it is (a session link, or a studio on the local network).
struct Link {
  QString url;
  bool local = false;  // a local studio: the studio's name shows as "Studio"
};
// A studio name to look up, with the query items typed after it.
struct Name {
  QString name;  // the last "/"-separated piece, lower case
  QList<QueryItem> items;
};
std::variant<Link, Name> classify(const QString& normalised, const Endpoints& endpoints);

// The items of a query (the text after "?"); none when it is no valid URL query.
QList<QueryItem> parseQuery(const QString& query);
std::optional<QString> queryValue(const QString& name, const QList<QueryItem>& items);

// Whether a studio's session link names another session than the base the
// listener is on: its code (the text after the last "/s/", without "/" at either
// end) does not follow "/s/" in the base.
bool isNewSession(const QString& link, const QString& currentBase);

}  // namespace JoinText
