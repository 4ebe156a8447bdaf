#include "platform/FileDownload.h"

#include "platform/NetThread.h"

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
}  // namespace

void FileDownload::start(const QUrl& url, const QString& folder, qint64 maxBytes, std::weak_ptr<void> owner,
                         std::function<void(const Result&)> done) {
  NetThread::post([url, folder, maxBytes, owner = std::move(owner), done = std::move(done)] {
    auto body = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/download-XXXXXX"));
    const bool writable = body->open();
    QNetworkRequest request(url);
    request.setTransferTimeout(kIdleTimeoutMs);
    QNetworkReply* reply = NetThread::network().get(request);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > maxBytes) reply->abort();  // refused before any byte
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, writable, maxBytes] {
      const QByteArray chunk = reply->readAll();
      if (body->pos() + chunk.size() > maxBytes) {
        reply->abort();  // longer than announced, or never announced
      } else if (writable && body->write(chunk) != chunk.size()) {
        reply->abort();  // the disk is full
      }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, writable, maxBytes, owner, done] {
      reply->deleteLater();
      Result r;
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      if (status.isValid()) r.status = status.toInt();
      const QByteArray rest = reply->readAll();
      const bool whole = writable && reply->error() == QNetworkReply::NoError &&
                         body->pos() + rest.size() <= maxBytes && body->write(rest) == rest.size() && body->flush();
      if (whole && r.status <= kLastGoodStatus) {
        body->setAutoRemove(false);
        r.file = body->fileName();
      }
      body->close();
      if (const auto keep = owner.lock()) {
        done(r);
      } else if (r.file) {
        QFile::remove(*r.file);
      }
    });
  });
}
