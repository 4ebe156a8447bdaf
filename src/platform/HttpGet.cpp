/*
 * Posts the request to the net thread, where the finished signal fills one Reply and hands it
 * over. Status and error are set independently, so a 404 carries its status, its body and an error
 * text.
 */
#include "platform/HttpGet.h"

#include "platform/NetThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

void HttpGet::start(const QUrl& url, std::weak_ptr<void> owner,
                    std::function<void(const Reply&)> done, double timeout) {
  NetThread::post([url, owner = std::move(owner), done = std::move(done), timeout] {
    QNetworkRequest request(url);
    // Seconds become whole milliseconds: 30.0 gives 30000.
    request.setTransferTimeout(int(timeout * 1000));
    QNetworkReply* reply = NetThread::network().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, owner, done] {
      reply->deleteLater();
      Reply r;
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      if (status.isValid()) {
        r.status = status.toInt();
        r.body = reply->readAll();
      }
      if (reply->error() != QNetworkReply::NoError) r.error = reply->errorString();
      // The locked pointer keeps the owner alive until done returns.
      if (const auto keep = owner.lock()) done(r);
    });
  });
}
