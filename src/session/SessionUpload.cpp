// File drop and upload: the drop queue, copying dropped items, and one upload at a
// time on a socket of its own (header, "ready", chunks, "got", "done" or "error").
#include "session/Session.h"

#include "platform/MainThread.h"
#include "platform/SerialQueue.h"
#include "platform/TempFolder.h"
#include "platform/WebSocketTask.h"
#include "session/ConnectionTag.h"
#include "session/DropItem.h"
#include "session/FileSizeLimit.h"
#include "session/OutsideText.h"
#include "session/Upload.h"
#include "session/UploadMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

namespace {

// One binary message per chunk; only one is in memory at a time.
constexpr qint64 kChunkSize = 49152;
// Larger incoming messages fail the upload socket.
constexpr qint64 kMaxReply = 1048576;
// The close code of a socket given up after the studio refused the file.
constexpr int kCancelCode = 1001;

const QString kSendingNote = QStringLiteral("sending…");
const QString kTooLarge = QStringLiteral("Larger than 200 MB, so it was not sent.");
const QString kEmpty = QStringLiteral("That file is empty.");
const QString kCannotOpen = QStringLiteral("Could not open that file.");
const QString kInterrupted = QStringLiteral("The transfer was interrupted. Try again.");
const QString kSent = QStringLiteral("sent to the studio");

// A fresh folder's path in the listener's own temporary folder, named by a new UUID.
QString freshTempPath() {
  return QDir(tempFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

}  // namespace

bool Session::handleDrop(const QVariantList& items) {
  QList<DropItem> dropped;
  for (const QVariant& v : items)
    if (auto item = DropItem::fromVariant(v)) dropped << *item;
  return handleDrop(dropped);
}

bool Session::handleDrop(const QList<DropItem>& items) {
  if (!base || items.isEmpty()) return false;
  setChatOpen(true);  // the chat shows, so the file lines are seen
  if (!dropper_) dropper_ = std::make_unique<SerialQueue>("drop");
  for (const DropItem& item : items) {
    dropper_->post([this, item, serial = sessionSerial_] {
      // The provider's own scratch space for data, apart from the copies.
      copyDropped(item.loadFile(freshTempPath()), item, serial);
    });
  }
  return true;
}

void Session::copyDropped(const std::optional<QUrl>& file, const DropItem& item, quint64 serial) {
  if (!file) return;
  const QString folder = freshTempPath();
  QDir().mkpath(folder);  // a failure shows when the copy fails
  const QString name = droppedName(item.suggestedName, *file);
  if (name.isEmpty()) return;
  const QString copy = QDir(folder).filePath(name);
  if (!QFile::copy(file->toLocalFile(), copy)) return;
  toMain(token_, [this, copy, serial] {
    if (serial != sessionSerial_) return;  // dropped in a session since left
    dropQueue << QUrl::fromLocalFile(copy);
    drainDropQueue();
  });
}

void Session::drainDropQueue() {
  if (sending_ || dropQueue.isEmpty()) return;
  sendFile(dropQueue.takeFirst());
}

void Session::sendFile(const QUrl& url) {
  if (sending_ || !base) return;
  auto up = std::make_shared<Upload>();
  up->url = url;
  const QFileInfo info(url.toLocalFile());
  up->size = info.exists() && info.isFile() ? info.size() : 0;
  const QString name = url.fileName();

  Msg line;
  line.who = QStringLiteral("You");
  line.text = OutsideText::fileName(name);  // a dragged file is named by another app
  line.mine = true;
  line.size = up->size;
  line.progress = 0.0;
  line.note = kSendingNote;
  up->line = line.id;
  appendMessages({line});

  const auto reject = [this, id = line.id](const QString& note) {
    onMain(this, [this, id, note] { finishUpload(id, note); });
  };
  if (up->size > kMaxFileSize) return reject(kTooLarge);
  if (up->size == 0) return reject(kEmpty);
  up->file.setFileName(url.toLocalFile());
  if (!up->file.open(QIODevice::ReadOnly)) return reject(kCannotOpen);

  setSending(true);
  upload_ = up;
  up->socket = WebSocketTask::create(socketAddress(QStringLiteral("ws3/up"), connectionTag()), {kMaxReply});
  up->socket->sendText(
      QString::fromUtf8(QJsonDocument(UploadMessage::header(name, up->size, name_)).toJson(QJsonDocument::Compact)));
  // The callbacks run only while the upload lives; it is this session's until
  // the next one replaces it or the session is left.
  Upload* u = up.get();
  WebSocketTask::Handlers handlers;
  handlers.text = [this, u](const WebSocketTask::Ptr&, const QString& text) {
    uploadReply(*u, {Received::textFrame, text, {}});
  };
  handlers.binary = [this, u](const WebSocketTask::Ptr&, const QByteArray& data) {
    uploadReply(*u, {Received::binaryFrame, {}, data});
  };
  handlers.ended = [this, u](const WebSocketTask::Ptr&, const WebSocketTask::End&) {
    uploadReply(*u, {Received::failure, {}, {}});
  };
  up->socket->resume(up, std::move(handlers));
}

void Session::uploadReply(Upload& up, const Received& result) {
  if (up.finished) return;
  const auto finish = [this, &up](const QString& note) {
    up.finished = true;
    toMain(token_, [this, id = up.line, note] { finishUpload(id, note); });
  };
  if (result.kind == Received::failure) return finish(kInterrupted);
  if (result.kind != Received::textFrame) return;
  const std::optional<UploadMessage::Reply> reply = UploadMessage::readReply(result.text);
  if (!reply) return;
  if (reply->error) {
    finish(*reply->error);
    up.socket->close(kCancelCode);
    return;
  }
  if (reply->ready && !up.started) {
    up.started = true;
    sendNextChunk(up);
  }
  // A count outside the file's size is no count at all.
  if (reply->got && *reply->got >= 0 && *reply->got <= up.size) {
    toMain(token_, [this, id = up.line, size = up.size, got = *reply->got] { uploadProgress(id, size, got); });
  }
  if (reply->done) {
    finish(kSent);
    up.file.close();
    up.socket->close(QWebSocketProtocol::CloseCodeNormal);
  }
}

void Session::sendNextChunk(Upload& up) {
  if (up.finished) return;
  const QByteArray chunk = up.file.read(kChunkSize);
  if (chunk.isEmpty()) return;  // the end, or a failed read: nothing more goes
  up.socket->sendBinary(chunk, [this, &up](const WebSocketTask::Ptr&, bool ok) {
    // A failed send stops the chunks; the socket's end then finishes the upload.
    if (ok) sendNextChunk(up);
  });
}

void Session::uploadProgress(const QUuid& line, qint64 size, qint64 got) {
  QList<Msg> list = messages();
  for (Msg& m : list) {
    if (m.id != line) continue;
    m.progress = double(got) / double(size);
    m.note = QStringLiteral("sending %1%").arg(got * 100 / size);
    setMessages(list);
    return;
  }
}

void Session::finishUpload(const QUuid& line, const QString& note) {
  QList<Msg> list = messages();
  for (Msg& m : list) {
    if (m.id != line) continue;
    m.note = note;
    m.progress.reset();
    setMessages(list);
    break;
  }
  // A refusal ends later, on the main queue: by then another file may be on its
  // way, and only that upload's own end may free the queue.
  if (sending_ && !(upload_ && upload_->line == line)) return;
  setSending(false);
  drainDropQueue();
}

void Session::endUploads() {
  dropQueue.clear();
  // The upload's callbacks end with it, and its socket closes as it goes; an end
  // already on its way to the main thread finds no upload of its line.
  upload_.reset();
  setSending(false);
}
