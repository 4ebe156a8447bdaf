#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

// One item of a drop onto the listening screen, as the drop gave it: a link (only
// a local file gives a file), or bytes of one MIME type (an image or a text
// dragged out of another app). The drag may also suggest a name for it.
struct DropItem {
  QUrl url;
  QByteArray data;
  QString type;           // the data's MIME type
  QString suggestedName;  // empty: none suggested

  // From the screen's drop: {"url": …} or {"data": …, "type": …}, each with an
  // optional "name". None for anything else.
  static std::optional<DropItem> fromVariant(const QVariant& v);

  // The item as a file, on the calling thread: a local file as it is (a folder is
  // a folder), the data written into `scratch` under a name made from its type.
  // None when the item gives no file.
  std::optional<QUrl> loadFile(const QString& scratch) const;
};

// The name a dropped file is copied under: the suggested name, given the file's
// extension when it lacks it, or else the file's own name. Only the last path
// component of a suggested name counts, so it never reaches outside the folder it
// is copied to; a name that is nothing but dots or empty counts as none.
QString droppedName(const QString& suggestedName, const QUrl& file);
