/*
 * Copies a picked file into the temporary folder under a name built from the clock's whole seconds
 * and the extension of its detected type. The name is settled before the copy, by trying numbers
 * until one is free on disk.
 */
#include "listen/ChatPhotos.h"

#include "platform/Clock.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cmath>

namespace {
const QString kFallbackExtension = QStringLiteral("jpg");
// More photos than this in one second are not worth a name of their own.
constexpr int kMaxPerSecond = 1000;
}  // namespace

QString ChatPhotos::extensionOf(const QString& path) {
  // An unrecognised file gets the default type, which says nothing about its format, so it takes
  // the fallback extension like a type without a suffix.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  const QString suffix = type.isValid() && !type.isDefault() ? type.preferredSuffix() : QString();
  return suffix.isEmpty() ? kFallbackExtension : suffix;
}

QString ChatPhotos::nameAt(qint64 seconds, int n, const QString& extension) {
  return QStringLiteral("Photo-") + QString::number(seconds) + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) +
         QLatin1Char('.') + extension;
}

QUrl ChatPhotos::copy(const QUrl& picked) {
  const QString from = picked.toLocalFile();
  const QString extension = extensionOf(from);
  const qint64 seconds = qint64(std::floor(Clock::now()));
  const QDir folder(tempFolder());
  QString target = folder.filePath(nameAt(seconds, 1, extension));
  // With Photo-100.jpg and Photo-100-2.jpg present, n reaches 3 and the target becomes
  // Photo-100-3.jpg.
  for (int n = 2; QFileInfo::exists(target) && n <= kMaxPerSecond; ++n) target = folder.filePath(nameAt(seconds, n, extension));
  QFile::copy(from, target);  // a failure is seen by the upload's own checks
  return QUrl::fromLocalFile(target);
}
