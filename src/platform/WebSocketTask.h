#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebSocketProtocol>
#include <functional>
#include <memory>
#include <optional>

// A WebSocket client living on the net thread (NetThread). Every operation may be
// called from any thread: it is posted to the net thread and runs there in call
// order. Every callback runs on the net thread, only while the owner given to
// resume() still exists (it is kept alive for the length of the call), and is handed
// the task it belongs to, so the owner tells a stale socket from its current one by
// comparing that pointer with the one it holds. Dropping the last reference closes
// the socket (1001) and ends its callbacks.
class WebSocketTask : public std::enable_shared_from_this<WebSocketTask> {
public:
  using Ptr = std::shared_ptr<WebSocketTask>;

  // The default largest incoming message; a larger one fails the socket.
  static constexpr qint64 kDefaultMaxMessage = 1 << 20;  // 1 MiB

  // A peer that takes the connection and never answers the handshake would
  // otherwise keep a socket "opening" for ever, and no failure would follow.
  static constexpr double kDefaultOpenTimeout = 10;

  struct Options {
    qint64 maxMessageSize = kDefaultMaxMessage;
    double openTimeout = kDefaultOpenTimeout;  // seconds until an unopened socket fails; 0 = never
  };

  // How the socket ended: a transport error, or a close (its code and reason).
  struct End {
    std::optional<QAbstractSocket::SocketError> error;
    QString message;
    int closeCode = 0;  // the close frame's code, 0 when there was none
    QString closeReason;
  };

  struct Handlers {
    std::function<void(const Ptr&)> opened;
    std::function<void(const Ptr&, const QString&)> text;
    std::function<void(const Ptr&, const QByteArray&)> binary;
    std::function<void(const Ptr&, const End&)> ended;  // once, and nothing after it
  };

  // Answered with the round trip in seconds, or with nothing when the socket ended
  // before the answer came.
  using PingAnswer = std::function<void(const Ptr&, std::optional<double>)>;
  // Told whether the message was handed to the network (false: it was dropped).
  using Sent = std::function<void(const Ptr&, bool)>;

  static Ptr create(const QUrl& url, Options options);
  static Ptr create(const QUrl& url) { return create(url, Options{}); }
  ~WebSocketTask();

  WebSocketTask(const WebSocketTask&) = delete;
  WebSocketTask& operator=(const WebSocketTask&) = delete;

  QUrl url() const { return url_; }

  // Opens the socket. Callbacks are delivered only while `owner` lives.
  void resume(std::weak_ptr<void> owner, Handlers handlers);

  // Messages sent before the socket has opened are held and go out, in order, as it
  // opens; once it has ended they are dropped (completion false).
  void sendText(const QString& text, Sent sent = {});
  void sendBinary(const QByteArray& data, Sent sent = {});

  // Any close code, also an application's own (4000-4999), which Qt's enum lacks.
  void close(int code = QWebSocketProtocol::CloseCodeNormal, const QString& reason = {});

  void ping(PingAnswer answer);

  struct Core;  // the net-thread side

private:
  WebSocketTask(const QUrl& url, Options options);

  const QUrl url_;
  std::shared_ptr<Core> core_;
};
