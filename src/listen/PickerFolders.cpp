/*
 * Turns local folder paths into the file URLs that dialogs take.
 */
#include "listen/PickerFolders.h"

#include "platform/Downloads.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QUrl PickerFolders::home() { return QUrl::fromLocalFile(QDir::homePath()); }

QUrl PickerFolders::pictures() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The standard location can name a folder that does not exist, so it is checked on disk before
  // use.
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? QUrl::fromLocalFile(pictures) : home();
}

QUrl PickerFolders::downloads() { return QUrl::fromLocalFile(Downloads::folder()); }
