#include "platform/FileDownload.h"

#include "platform/NetThread.h"
#include "platform/RawGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

namespace {
// The last status that still counts as a delivered file: redirects that were not
// followed carry a body too.
constexpr int kLastGoodStatus = 399;
// A transfer that moves no byte for this long has failed (an idle limit, so a
// large file on a slow line still arrives).
constexpr int kIdleTimeoutMs = 60000;
// The most body bytes held in memory on their way to the file: the reply's own
// buffer, and each piece taken from it (checked against the limit before it is written).
constexpr qint64 kReadBuffer = 1 << 20;

// The body on its way into its file, within the size limit, and the one answer.
struct Body {
  QTemporaryFile file;
  bool writable = false;
  qint64 maxBytes = 0;
  std::weak_ptr<void> owner;
  std::function<void(const FileDownload::Result&)> done;

  Body(const QString& folder, qint64 max, std::weak_ptr<void> o, std::function<void(const FileDownload::Result&)> d)
      : file(folder + QStringLiteral("/download-XXXXXX")), maxBytes(max), owner(std::move(o)), done(std::move(d)) {
    writable = file.open();
  }
  // False once the body runs past the limit (announced or not) or the disk is full.
  bool write(QByteArrayView chunk) {
    if (file.pos() + chunk.size() > maxBytes) return false;
    return !writable || file.write(chunk.data(), chunk.size()) == chunk.size();
  }
  void finish(int status, bool whole) {
    FileDownload::Result r;
    r.status = status;
    if (writable && whole && file.flush() && status <= kLastGoodStatus) {
      file.setAutoRemove(false);
      r.file = file.fileName();
    }
    file.close();
    if (const auto keep = owner.lock()) {
      done(r);
    } else if (r.file) {
      QFile::remove(*r.file);
    }
  }
};

void getRaw(const QUrl& url, const std::shared_ptr<Body>& body) {
  RawGet::start(url, kIdleTimeoutMs,
                {[body](qint64 length) { return length <= body->maxBytes; },
                 [body](QByteArrayView chunk) { return body->write(chunk); },
                 [body](int status, bool whole) { body->finish(status, whole); }});
}

void getThroughNetwork(const QUrl& url, const std::shared_ptr<Body>& body) {
  QNetworkRequest request(url);
  request.setTransferTimeout(kIdleTimeoutMs);
  QNetworkReply* reply = NetThread::network().get(request);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > body->maxBytes) reply->abort();  // refused before any byte
  });
  // Without a bound the access manager keeps reading ahead of us into memory,
  // however fast the file is written.
  reply->setReadBufferSize(kReadBuffer);
  // False once the body ran past the limit or the file took no more.
  const auto take = [reply, body] {
    while (reply->bytesAvailable() > 0)
      if (!body->write(reply->read(kReadBuffer))) return false;
    return true;
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, take] {
    if (!take()) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, take] {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool whole = reply->error() == QNetworkReply::NoError && take();
    body->finish(status.isValid() ? status.toInt() : 0, whole);
  });
}

}  // namespace

void FileDownload::start(const QUrl& url, const QString& folder, qint64 maxBytes, std::weak_ptr<void> owner,
                         std::function<void(const Result&)> done) {
  NetThread::post([url, folder, maxBytes, owner = std::move(owner), done = std::move(done)] {
    auto body = std::make_shared<Body>(folder, maxBytes, owner, done);
    // The access manager would fold a "." or ".." component: such a name goes as it is.
    if (RawGet::needed(url)) {
      getRaw(url, body);
    } else {
      getThroughNetwork(url, body);
    }
  });
}
