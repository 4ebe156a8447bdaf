#include "listen/ReceivedFile.h"

#include "platform/Downloads.h"
#include "platform/FileDownload.h"
#include "platform/FileName.h"
#include "platform/MainThread.h"
#include "platform/TempFolder.h"
#include "session/FileSizeLimit.h"
#include "session/OutsideText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace {
const QString kFallbackName = QStringLiteral("file");
// Read and written a chunk at a time: a received file can be large.
constexpr qint64 kCopyChunk = 1 << 20;

// `from` written whole to `to` or, on any failure, `to` left as it was.
bool copyWhole(const QString& from, const QString& to) {
  QFile in(from);
  QSaveFile out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kCopyChunk);
    if (chunk.isEmpty() || out.write(chunk) != chunk.size()) return false;  // out is discarded
  }
  return out.commit();
}
}  // namespace

ReceivedFile::ReceivedFile(QObject* parent) : QObject(parent) {}

ReceivedFile::~ReceivedFile() = default;

QString ReceivedFile::localName(const QString& text) {
  // Without reordering characters: the desktop picks the handler by the real end.
  const QString last = OutsideText::fileName(lastPathComponent(text));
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
  if (loading_ || (save && saving_)) return;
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
    noOpener_ = !QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    emit stateChanged();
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
}

bool ReceivedFile::saveTo(const QUrl& destination) {
  if (!saving_) return false;
  // Qt 6.4's own save dialog answers a name typed into it as a bare path.
  const QString path = destination.isLocalFile() ? destination.toLocalFile()
                       : destination.scheme().isEmpty() ? destination.path() : QString();
  const bool saved = QDir::isAbsolutePath(path) && copyWhole(*saveUrl_, path);
  endSave();
  return saved;
}

QUrl ReceivedFile::suggestedSave() const {
  return QUrl::fromLocalFile(QDir(Downloads::folder()).filePath(localName(name_)));
}

void ReceivedFile::cancelSave() {
  if (saving_) endSave();
}

void ReceivedFile::endSave() {
  saving_ = false;
  saveUrl_.reset();  // whatever the result
  emit stateChanged();
}
