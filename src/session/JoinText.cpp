/*
 * Decides whether a text is a link to open as it stands or a studio name to look up. classify()
 * works on the output of normalise(), since it removes no app scheme or "qr=1" itself. Its tests
 * run in a fixed order: a session path, a web link to a local studio, a host that looks local.
 * What passes none of them, even text that is no valid URL, becomes a name, with its query split
 * by parseQuery().
 */
#include "session/JoinText.h"

#include <QRegularExpression>
#include <QUrl>

namespace JoinText {
namespace {

const QString kScheme = QStringLiteral("palvorenix://");
const QString kLocalPrefix = QStringLiteral("local/");

struct Authority {
  QString host;  // lower case, as written (no address normalisation)
  bool port = false;
};

// The host and port of u as written. QUrl would rewrite "1.2.3" as the address
// 1.2.0.3, so it only vouches for the syntax; the host is read from the text.
std::optional<Authority> authorityOf(const QString& u) {
  const QUrl url(u, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const qsizetype start = u.indexOf(QLatin1String("://"));
  if (start < 0) return std::nullopt;
  QString auth = u.mid(start + 3);
  const qsizetype end = auth.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
  // The path goes before the "@" search, so an "@" in a path or query is not taken for the end of
  // user info.
  if (end >= 0) auth.truncate(end);
  auth = auth.mid(auth.lastIndexOf(QLatin1Char('@')) + 1);
  Authority a;
  qsizetype colon = -1;
  if (auth.startsWith(QLatin1Char('['))) {
    const qsizetype close = auth.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    a.host = auth.left(close + 1);
    // Colons inside the brackets belong to the IPv6 address; only one right after "]" starts a
    // port, as in "[::1]:80".
    if (close + 1 < auth.size() && auth[close + 1] == QLatin1Char(':')) colon = close + 1;
  } else {
    colon = auth.lastIndexOf(QLatin1Char(':'));
    a.host = colon >= 0 ? auth.left(colon) : auth;
  }
  a.port = colon >= 0 && colon + 1 < auth.size();
  a.host = a.host.toLower();
  if (a.host.isEmpty()) return std::nullopt;
  return a;
}

bool looksLocal(const Authority& a) {
  if (a.port) return true;
  if (a.host.endsWith(QLatin1String(".local"))) return true;
  const QStringList pieces = a.host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (pieces.size() != 4) return false;
  for (QChar c : a.host) {
    if (!c.isNumber() && c != QLatin1Char('.')) return false;
  }
  return true;
}

// A web link to a local studio: a web domain, "/local/", then the address.
std::optional<QString> localWebAddress(const QString& t, const Endpoints& e) {
  for (const QString& domain : {e.aliasDomain, e.primaryDomain}) {
    const QString marker = domain + QStringLiteral("/local/");
    const qsizetype at = t.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    QString address = t.mid(at + marker.size());
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) address.truncate(end);
    return address;
  }
  return std::nullopt;
}

}  // namespace

QString normalise(QString t) {
  if (t.startsWith(kScheme, Qt::CaseInsensitive)) t.remove(0, kScheme.size());
  if (t.startsWith(kLocalPrefix, Qt::CaseInsensitive)) t.remove(0, kLocalPrefix.size());
  // Must run before the plain removal: "a?qr=1&m=x" becomes "a?m=x", where removing "?qr=1" first
  // would leave "a&m=x" without a query.
  t.replace(QStringLiteral("?qr=1&"), QStringLiteral("?"));
  t.remove(QStringLiteral("?qr=1"));
  t.remove(QStringLiteral("&qr=1"));
  return t;
}

std::variant<Link, Name> classify(const QString& normalised, const Endpoints& e) {
  QString t = normalised;
  if (t.contains(QLatin1String("/s/"))) {
    return Link{t.startsWith(QLatin1String("http")) ? t : QStringLiteral("https://") + t, false};
  }
  // Only host and port survive the rewrite. Without it the host would be the web domain, which is
  // excluded from the local test below.
  if (const auto address = localWebAddress(t, e)) t = QStringLiteral("http://") + *address;

  const bool typedScheme = t.contains(QLatin1String("://"));
  const QString u = typedScheme ? t : QStringLiteral("http://") + t;
  if (const auto a = authorityOf(u)) {
    const bool webDomain = a->host.endsWith(e.primaryDomain.toLower()) || a->host.endsWith(e.aliasDomain.toLower());
    // A typed scheme stays (authorityOf only accepts texts with one); else http.
    if (!webDomain && looksLocal(*a)) return Link{u, true};
  }

  Name n;
  QString namePart = t;
  if (const qsizetype q = t.indexOf(QLatin1Char('?')); q >= 0) {
    n.items = parseQuery(t.mid(q + 1));
    namePart = t.left(q);
  }
  // Skipping empty parts lets "domain/Studio/" give "studio" despite the final slash.
  const QStringList pieces = namePart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  n.name = pieces.isEmpty() ? QString() : pieces.last().toLower();
  return n;
}

// Splits before decoding, so an encoded "%26" stays inside its value. Only the first "="
// separates: "a=b=c" gives "a" and "b=c". A "+" is not turned into a space.
QList<QueryItem> parseQuery(const QString& query) {
  if (!QUrl(QStringLiteral("?") + query, QUrl::StrictMode).isValid()) return {};
  QList<QueryItem> items;
  for (const QString& piece : query.split(QLatin1Char('&'))) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    QueryItem item;
    item.name = QUrl::fromPercentEncoding(piece.left(eq < 0 ? piece.size() : eq).toUtf8());
    if (eq >= 0) item.value = QUrl::fromPercentEncoding(piece.mid(eq + 1).toUtf8());
    items.append(item);
  }
  return items;
}

// The first item of that name wins. One without "=" returns nothing, just as an absent name does.
std::optional<QString> queryValue(const QString& name, const QList<QueryItem>& items) {
  for (const QueryItem& item : items) {
    if (item.name == name) return item.value;
  }
  return std::nullopt;
}

bool isNewSession(const QString& link, const QString& currentBase) {
  // Without "/s/" in the link, split() yields the whole text, which then serves as the code.
  QString code = link.split(QStringLiteral("/s/")).last();
  while (code.startsWith(QLatin1Char('/'))) code.remove(0, 1);
  while (code.endsWith(QLatin1Char('/'))) code.chop(1);
  return !currentBase.contains(QStringLiteral("/s/") + code);
}

}  // namespace JoinText
