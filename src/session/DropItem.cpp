/*
 * Turns a dropped item into a file and picks the name for its copy. fromVariant() prefers a link
 * when the map holds both kinds, and loadFile() then tests `url` to choose between an existing
 * file and writing the data out.
 */
#include "session/DropItem.h"

#include "platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QVariantMap>

namespace {
// The base name of a dropped piece of data written to a file.
const QString kDataBaseName = QStringLiteral("dropped");

}  // namespace

std::optional<DropItem> DropItem::fromVariant(const QVariant& v) {
  const QVariantMap m = v.toMap();
  DropItem item;
  item.suggestedName = m.value(QStringLiteral("name")).toString();
  if (m.contains(QStringLiteral("url"))) {
    item.url = m.value(QStringLiteral("url")).toUrl();
    if (!item.url.isValid()) return std::nullopt;
    return item;
  }
  if (m.contains(QStringLiteral("data"))) {
    item.data = m.value(QStringLiteral("data")).toByteArray();
    item.type = m.value(QStringLiteral("type")).toString();
    return item;
  }
  return std::nullopt;
}

std::optional<QUrl> DropItem::loadFile(const QString& scratch) const {
  if (!url.isEmpty()) {
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile())) return std::nullopt;
    return url;
  }
  // An unknown type has no suffix, so the file gets the bare base name.
  const QString suffix = QMimeDatabase().mimeTypeForName(type).preferredSuffix();
  const QString name = suffix.isEmpty() ? kDataBaseName : kDataBaseName + QLatin1Char('.') + suffix;
  if (!QDir().mkpath(scratch)) return std::nullopt;
  // Items of one type share this name, so a later one written to the same scratch folder replaces
  // the earlier.
  QFile f(QDir(scratch).filePath(name));
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) return std::nullopt;
  return QUrl::fromLocalFile(f.fileName());
}

QString droppedName(const QString& suggestedName, const QUrl& file) {
  const QString suggested = lastPathComponent(suggestedName);
  const QString own = lastPathComponent(file.path());
  if (suggested.isEmpty()) return own;
  // The text after the last dot; a leading dot starts a hidden name, not an extension.
  const qsizetype dot = own.lastIndexOf(QLatin1Char('.'));
  // "a.tar.gz" gives "gz", while ".profile" has its dot at 0 and gives none. With "a.png", the
  // suggestion "photo" becomes "photo.png".
  const QString ext = dot > 0 ? own.mid(dot + 1) : QString();
  if (ext.isEmpty() || suggested.endsWith(QLatin1Char('.') + ext)) return suggested;
  return suggested + QLatin1Char('.') + ext;
}
