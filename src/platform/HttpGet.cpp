/*
 * Runs the GET on the net thread and gathers its body in a shared Received that the reply's
 * handlers fill and check. The time limit, the announced length and the bytes read can each refuse
 * the transfer, and each refusal ends in the finished handler, which builds the one Reply for
 * `done`.
 */
#include "platform/HttpGet.h"

#include "platform/NetThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// The reply's own buffer between reads; the body is taken from it as it arrives.
constexpr qint64 kReadBuffer = 64 * 1024;

// One transfer's body as it arrives, and why it was cut off, if it was.
struct Received {
  QByteArray body;
  QString refused;
};
}  // namespace

void HttpGet::start(const QUrl& url, std::weak_ptr<void> owner, std::function<void(const Reply&)> done,
                    double timeout, qint64 maxBytes) {
  NetThread::post([url, owner = std::move(owner), done = std::move(done), timeout, maxBytes] {
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout * 1000));
    QNetworkReply* reply = NetThread::network().get(request);
    reply->setReadBufferSize(kReadBuffer);
    auto got = std::make_shared<Received>();
    const auto refuse = [reply, got](const QString& why) {
      // The first reason stands. It is stored before abort(), because abort() brings on
      // finished(), whose handler reads it.
      if (!got->refused.isEmpty()) return;
      got->refused = why;
      reply->abort();
    };
    // A steady trickle never trips the transfer timeout, which counts only silence.
    QTimer::singleShot(int(timeout * 1000), reply, [refuse] { refuse(QStringLiteral("The answer took too long.")); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, refuse] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      // Without a Content-Length nothing is refused here; the count in `take` still applies.
      if (length.isValid() && length.toLongLong() > maxBytes) refuse(QStringLiteral("The answer is too large."));
    });
    const auto take = [reply, got, maxBytes, refuse] {
      if (!got->refused.isEmpty()) return;
      // One byte past the limit is enough to prove an overrun: with the default 1048576, the body
      // never grows beyond 1048577 bytes.
      got->body += reply->read(maxBytes + 1 - got->body.size());
      if (got->body.size() > maxBytes) refuse(QStringLiteral("The answer is too large."));
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, owner, done, got, take] {
      reply->deleteLater();
      // Bytes still buffered are taken before the result is judged, since they can still lead to a
      // refusal.
      take();
      Reply r;
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      if (status.isValid()) r.status = status.toInt();
      if (status.isValid() && got->refused.isEmpty()) r.body = std::move(got->body);
      if (!got->refused.isEmpty()) {
        r.error = got->refused;
      } else if (reply->error() != QNetworkReply::NoError) {
        r.error = reply->errorString();
      }
      // The lock keeps the owner alive until `done` returns.
      if (const auto keep = owner.lock()) done(r);
    });
  });
}
