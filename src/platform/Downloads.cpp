#include "platform/Downloads.h"

#include "platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Downloads {
namespace {
// Past this many taken names the folder is not worth searching further.
constexpr int kMaxTries = 1000;
}  // namespace

std::optional<QString> keep(const QString& file) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return std::nullopt;
  const QFileInfo source(file);
  // Only the last component: the copy stays inside the folder whatever the name.
  const QString name = lastPathComponent(file);
  if (name.isEmpty()) return std::nullopt;
  const QString base = source.completeBaseName();
  const QString suffix = source.suffix().isEmpty() || base.isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
  const QString stem = base.isEmpty() ? name : base;
  for (int n = 1; n <= kMaxTries; ++n) {
    const QString candidate =
        QDir(folder).filePath(n == 1 ? name : stem + QStringLiteral(" (%1)").arg(n) + suffix);
    if (QFileInfo::exists(candidate)) continue;
    // QFile::copy never overwrites: a file that appeared meanwhile is kept.
    if (QFile::copy(file, candidate)) return candidate;
    if (!QFileInfo::exists(candidate)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace Downloads
