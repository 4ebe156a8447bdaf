/*
 * Looks the folder up on each call; mkpath also succeeds when it already exists, and an empty
 * location skips it.
 */
#include "platform/Downloads.h"

#include <QDir>
#include <QStandardPaths>

namespace Downloads {

QString folder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
  return QDir::homePath();
}

}  // namespace Downloads
