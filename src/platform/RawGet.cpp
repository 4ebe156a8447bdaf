#include "platform/RawGet.h"

#include "platform/NetThread.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
// A response head larger than this is no response.
constexpr qsizetype kMaxHead = 64 * 1024;
// The most received bytes the socket holds before we take them: past it, it stops
// reading from the network until we have.
constexpr qint64 kReadBuffer = 1 << 20;

bool dotComponent(QByteArrayView component) { return component == "." || component == ".."; }

// One transfer: the response head, then the body as it comes (by its length,
// in chunks, or up to the end of the connection).
struct Transfer {
  RawGet::Handlers handlers;
  QSslSocket* socket = nullptr;
  QTimer idle;
  QByteArray pending;  // received, not yet taken
  bool inBody = false;
  int status = 0;
  qint64 left = -1;  // body bytes still due by the length, -1: up to the end
  bool chunked = false;
  qint64 chunkLeft = -1;  // -1: at a chunk's size line
  bool ended = false;

  void finish(bool whole) {
    if (ended) return;
    // Set before abort(), which can emit disconnected at once and so come back here through
    // closed().
    ended = true;
    idle.stop();
    socket->abort();
    // The connections made in start() keep the transfer alive and go with the socket, so it is
    // deleted later and not from inside its own signal.
    socket->deleteLater();
    handlers.done(status, whole);
  }

  // True also while the head is still incomplete and within the limit; `inBody` tells the caller
  // which case it was.
  bool readHead() {
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) return pending.size() <= kMaxHead;
    const QList<QByteArray> lines = pending.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (!statusLine.value(0).startsWith("HTTP/1.")) return false;
    bool ok = false;
    status = statusLine.value(1).toInt(&ok);
    if (!ok) return false;
    qint64 length = -1;
    for (const QByteArray& line : lines.mid(1)) {
      const qsizetype colon = line.indexOf(':');
      const QByteArray name = line.left(colon).trimmed().toLower(), value = line.mid(colon + 1).trimmed();
      if (name == "content-length") length = value.toLongLong(&ok) ;
      if (name == "content-length" && (!ok || length < 0)) return false;
      if (name == "transfer-encoding" && value.toLower().contains("chunked")) chunked = true;
    }
    // Chunked framing decides where the body ends, so a content-length beside it is dropped and
    // the handler hears -1.
    if (chunked) length = -1;
    if (!handlers.length(length)) return false;
    left = length;
    pending.remove(0, end + 4);
    inBody = true;
    return true;
  }

  // False: the transfer failed. Sets `ended` through finish() when complete.
  bool readBody() {
    while (!pending.isEmpty() && !ended) {
      if (!chunked) {
        // With 10 bytes due and 4 pending, 4 are handed over and 6 stay due; bytes beyond the
        // length are not passed on.
        const qsizetype take = left < 0 ? pending.size() : qsizetype(std::min<qint64>(left, pending.size()));
        if (!handlers.body(QByteArrayView(pending).first(take))) return false;
        pending.remove(0, take);
        if (left >= 0 && (left -= take) == 0) finish(true);
        continue;
      }
      // With "5\r\nhello\r\n0\r\n" pending, chunkLeft goes from -1 to 5, falls to 0 as "hello" is
      // handed over, returns to -1 past the CRLF, and the size 0 then finishes the transfer as
      // whole.
      if (chunkLeft < 0) {
        const qsizetype eol = pending.indexOf("\r\n");
        if (eol < 0) return pending.size() <= kMaxHead;
        bool ok = false;
        chunkLeft = pending.left(eol).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || chunkLeft < 0) return false;
        pending.remove(0, eol + 2);
        if (chunkLeft == 0) finish(true);  // trailers are not read
        continue;
      }
      if (chunkLeft == 0) {  // the CRLF after a chunk's data
        if (pending.size() < 2) return true;
        if (!pending.startsWith("\r\n")) return false;
        pending.remove(0, 2);
        chunkLeft = -1;
        continue;
      }
      const qsizetype take = qsizetype(std::min<qint64>(chunkLeft, pending.size()));
      if (!handlers.body(QByteArrayView(pending).first(take))) return false;
      pending.remove(0, take);
      chunkLeft -= take;
    }
    return true;
  }

  void received() {
    idle.start();
    pending += socket->readAll();
    if (!inBody && !readHead()) return finish(false);
    if (inBody && !readBody()) return finish(false);
  }

  void closed() {
    // Bytes may still sit in the socket when it closes; they are taken first and may complete the
    // transfer, which makes the finish() below do nothing.
    if (!ended) received();
    // Only a body that runs to the end of the connection is whole when it ends.
    finish(inBody && !chunked && left < 0);
  }
};

}  // namespace

namespace RawGet {

bool needed(const QUrl& url) {
  for (const QByteArrayView component : url.path(QUrl::FullyEncoded).toLatin1().split('/'))
    if (dotComponent(component)) return true;
  return false;
}

QByteArray target(const QUrl& url) {
  QList<QByteArray> components = url.path(QUrl::FullyEncoded).toLatin1().split('/');
  // Whole components only: "/a/../b..c" becomes "/a/%2E%2E/b..c".
  for (QByteArray& component : components) {
    if (component == ".") component = "%2E";
    if (component == "..") component = "%2E%2E";
  }
  QByteArray out = components.join('/');
  if (out.isEmpty()) out = "/";
  if (url.hasQuery()) out += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  return out;
}

void start(const QUrl& url, int idleMs, Handlers handlers) {
  auto t = std::make_shared<Transfer>();
  t->handlers = std::move(handlers);
  t->socket = new QSslSocket(NetThread::context());
  t->socket->setReadBufferSize(kReadBuffer);
  t->idle.setSingleShot(true);
  t->idle.setInterval(idleMs);
  QObject::connect(&t->idle, &QTimer::timeout, t->socket, [t] { t->finish(false); });
  QObject::connect(t->socket, &QIODevice::readyRead, t->socket, [t] { t->received(); });
  QObject::connect(t->socket, &QAbstractSocket::disconnected, t->socket, [t] { t->closed(); });
  QObject::connect(t->socket, &QAbstractSocket::errorOccurred, t->socket, [t](QAbstractSocket::SocketError e) {
    if (e == QAbstractSocket::RemoteHostClosedError) return t->closed();
    t->finish(false);
  });
  const bool tls = url.scheme() == QLatin1String("https");
  const int port = url.port(tls ? kHttpsPort : kHttpPort);
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url.port() >= 0) host += ':' + QByteArray::number(port);
  const QByteArray request = "GET " + target(url) + " HTTP/1.1\r\nHost: " + host +
                             "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
  const auto send = [t, request] { t->socket->write(request); };
  if (tls) {
    QObject::connect(t->socket, &QSslSocket::encrypted, t->socket, send);
    t->socket->connectToHostEncrypted(url.host(), quint16(port));
  } else {
    QObject::connect(t->socket, &QAbstractSocket::connected, t->socket, send);
    t->socket->connectToHost(url.host(), quint16(port));
  }
  t->idle.start();
}

}  // namespace RawGet
