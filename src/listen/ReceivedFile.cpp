#include "listen/ReceivedFile.h"

#include "platform/Downloads.h"
#include "platform/FileDownload.h"
#include "platform/FileName.h"
#include "platform/MainThread.h"
#include "platform/TempFolder.h"
#include "session/FileSizeLimit.h"
#include "session/ShownName.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {
const QString kFallbackName = QStringLiteral("file");
}  // namespace

ReceivedFile::ReceivedFile(QObject* parent) : QObject(parent) {}

ReceivedFile::~ReceivedFile() = default;

QString ReceivedFile::localName(const QString& text) {
  // Without reordering characters: the desktop picks the handler by the real end.
  const QString last = shownName(lastPathComponent(text));
  return last.isEmpty() ? kFallbackName : last;
}

QString ReceivedFile::folder() const {
  // The standard upper-case form of the line's id; an id that is not a UUID (never
  // from the session) cannot name a folder outside "files".
  const QString id = QUuid::fromString(lineId_).toString(QUuid::WithoutBraces).toUpper();
  return tempFolder() + QStringLiteral("/files/") + id;
}

void ReceivedFile::open(bool save) {
  // One download at a time: a second would race the first into the same file.
  if (loading_) return;
  if (local_ && QFileInfo::exists(*local_)) {
    useLocal(*local_, save);
    return;
  }
  loading_ = true;
  failed_ = false;
  emit stateChanged();
  const QString dir = folder();
  const QString destination = dir + QLatin1Char('/') + localName(name_);
  const std::weak_ptr<int> alive = alive_;
  // On the net thread: only the file system and these copies are touched there.
  FileDownload::start(address_, tempFolder(), kMaxFileSize, alive_,
                      [this, alive, dir, destination, save](const FileDownload::Result& r) {
                        std::optional<QString> placed;
                        if (r.file) {
                          QDir().mkpath(dir);
                          QFile::remove(destination);
                          if (QFile::rename(*r.file, destination)) {
                            placed = destination;
                          } else {
                            QFile::remove(*r.file);
                          }
                        }
                        onMain(QCoreApplication::instance(), [this, alive, placed, save] {
                          if (alive.lock()) downloadDone(placed, save);  // rows go on the main thread
                        });
                      });
}

void ReceivedFile::downloadDone(const std::optional<QString>& file, bool save) {
  loading_ = false;
  if (!file) {
    failed_ = true;
    emit stateChanged();
    return;
  }
  emit stateChanged();
  useLocal(*file, save);
}

void ReceivedFile::useLocal(const QString& file, bool save) {
  if (!save) {
    local_ = file;
    emit stateChanged();
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return;
  }
  const QFileInfo f(file);
  const QString copy = f.absolutePath() + QStringLiteral("/save/") + f.fileName();
  QDir().mkpath(QFileInfo(copy).absolutePath());
  QFile::remove(copy);
  QFile::copy(file, copy);
  saveUrl_ = copy;
  saving_ = true;
  emit stateChanged();
  moveSaved();
}

void ReceivedFile::moveSaved() {
  if (saveUrl_) Downloads::keep(*saveUrl_);  // a failure leaves nothing to report
  saving_ = false;
  saveUrl_.reset();  // whatever the result
  emit stateChanged();
}
