#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QWebSocketServer>

class QTcpServer;
class QTcpSocket;
class QWebSocket;

// The studio's door: one port on each of its addresses. Every connection's request
// head is read first; a WebSocket upgrade is handed to the WebSocket server, any
// other request is passed on as HTTP. An address can be told to refuse: its
// connections are closed before a word is read.
class StudioFront : public QObject {
  Q_OBJECT

public:
  // The largest head we wait for before giving up on a connection.
  static constexpr qsizetype kMaxHead = 16 * 1024;

  explicit StudioFront(QObject* parent = nullptr);

  // Listens on the same port on every address (port 0: the first address picks one).
  bool listen(const QList<QHostAddress>& addresses, quint16 port);
  quint16 port() const { return port_; }
  QList<QHostAddress> addresses() const { return addresses_; }

  void setRefusing(const QHostAddress& address, bool refuse);

signals:
  // A WebSocket whose handshake has completed; `local` is the address it came in on.
  void webSocket(QWebSocket* socket, const QHostAddress& local);
  // A plain HTTP request; the receiver answers on `socket` (or keeps it waiting).
  void httpRequest(QTcpSocket* socket, const QByteArray& method, const QUrl& target);

private:
  void accept(QTcpServer* server);
  void readHead(QTcpSocket* socket);

  QList<QTcpServer*> servers_;
  QList<QHostAddress> addresses_;
  QSet<QString> refusing_;
  quint16 port_ = 0;
  QWebSocketServer ws_;
};
