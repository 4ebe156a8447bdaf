/*
 * Sorts each new connection by its first bytes. A socket goes from accept to readHead, which runs
 * again on each readyRead until the blank line that ends the head has arrived. An upgrade then
 * goes through ws_ and comes out as webSocket, any other request leaves as httpRequest. All of it
 * hangs on signals, so nothing is accepted until the event loop turns.
 */
#include "StudioFront.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

namespace {
// Large enough for camera frames and upload chunks, small enough to stop a runaway.
constexpr quint64 kMaxIncomingMessage = 16 << 20;
}  // namespace

StudioFront::StudioFront(QObject* parent)
    : QObject(parent), ws_(QStringLiteral("teststudio"), QWebSocketServer::NonSecureMode) {
  connect(&ws_, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* s = ws_.nextPendingConnection()) {
      s->setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
      s->setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
      emit webSocket(s, s->localAddress());
    }
  });
}

bool StudioFront::listen(const QList<QHostAddress>& addresses, quint16 port) {
  for (const QHostAddress& a : addresses) {
    auto* server = new QTcpServer(this);
    if (!server->listen(a, port)) {
      delete server;
      return false;
    }
    // With port 0 the first server's choice replaces the argument, so the later addresses are
    // asked for that same port.
    port = server->serverPort();
    port_ = port;
    servers_ << server;
    addresses_ << a;
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
  }
  return !servers_.isEmpty();
}

void StudioFront::setRefusing(const QHostAddress& address, bool refuse) {
  if (refuse)
    refusing_.insert(address.toString());
  else
    refusing_.remove(address.toString());
}

void StudioFront::accept(QTcpServer* server) {
  while (QTcpSocket* s = server->nextPendingConnection()) {
    if (refusing_.contains(s->localAddress().toString())) {
      s->abort();
      s->deleteLater();
      continue;
    }
    connect(s, &QTcpSocket::readyRead, this, [this, s] { readHead(s); });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    // Bytes that came in before the connect above may raise no further readyRead, so look once
    // now.
    readHead(s);
  }
}

// Only peeks, so that a WebSocket handshake can still be read by the server.
void StudioFront::readHead(QTcpSocket* socket) {
  const QByteArray seen = socket->peek(kMaxHead);
  const qsizetype end = seen.indexOf("\r\n\r\n");
  if (end < 0) {
    if (seen.size() >= kMaxHead) socket->abort();
    return;
  }
  // The head is judged once; later bytes must not be taken for another head.
  disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
  const QList<QByteArray> lines = seen.left(end).split('\n');
  const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
  bool upgrade = false;
  for (const QByteArray& line : lines.mid(1)) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "upgrade" &&
        line.mid(colon + 1).trimmed().toLower() == "websocket")
      upgrade = true;
  }
  if (upgrade) {
    // From here the WebSocket side looks after the socket's end, so the deletion set up in accept
    // has to go.
    disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
    ws_.handleConnection(socket);
    return;
  }
  // The peek left the head in place; take it out with its four closing bytes, so that a body comes
  // next.
  socket->read(end + 4);
  emit httpRequest(socket, request.value(0), QUrl(QString::fromUtf8(request.value(1))));
}
