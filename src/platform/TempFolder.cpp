/*
 * Creates the folder when it is missing and sets owner-only permissions again on every call.
 */
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString tempFolder() {
  const QString path =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/corvintale/tmp");
  QDir().mkpath(path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}
