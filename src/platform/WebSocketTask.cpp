/*
 * Drives one QWebSocket on the net thread behind a handle that any thread may use. The public
 * methods only post lambdas holding the shared Core, so its fields need no lock. The phase only
 * moves forward, and sends, pings and closes made while the socket is opening wait in `held` until
 * it opens. Errors, disconnects and the open timeout meet in end(), which answers whatever is
 * pending before it reports the end. Destroying the task posts dispose(), which silences the
 * callbacks and lets the socket go.
 */
#include "platform/WebSocketTask.h"

#include "platform/NetThread.h"

#include <QMetaObject>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>
#include <QtEndian>
#include <chrono>
#include <deque>
#include <map>

namespace {
// How long a socket dropped by its owner may take for the closing handshake before
// it is torn down anyway.
constexpr int kCloseGraceMs = 3000;
}  // namespace

// Everything here runs on the net thread.
struct WebSocketTask::Core {
  enum class Phase { idle, opening, open, ended };

  // An operation made before the socket opened: run as it opens, or dropped (and
  // told so) when it never does.
  struct Held {
    std::function<void()> run;
    std::function<void()> drop;
  };
  struct Writing {
    qint64 until;  // the byte count written to the network once this message has gone
    Sent sent;
  };
  struct Ping {
    std::chrono::steady_clock::time_point at;
    PingAnswer answer;
  };

  QUrl url;
  Options options;
  std::weak_ptr<WebSocketTask> task;
  std::weak_ptr<Core> me;  // queued calls made by the core itself hold it weakly
  std::weak_ptr<void> owner;
  Handlers handlers;
  QWebSocket* socket = nullptr;
  Phase phase = Phase::idle;
  std::optional<QAbstractSocket::SocketError> error;
  bool ending = false;  // an end is queued
  std::deque<Held> held;
  std::deque<Writing> writing;
  qint64 written = 0;
  std::map<quint64, Ping> pings;
  quint64 nextPing = 0;

  // Calls a callback with the task, while both the task and the owner exist.
  template <class F, class... A>
  void call(const F& f, A&&... args) {
    if (!f) return;
    // Both locks last until f returns, so neither the owner nor the task can vanish under the
    // callback.
    const auto keep = owner.lock();
    const Ptr t = task.lock();
    if (!keep || !t) return;
    f(t, std::forward<A>(args)...);
  }

  void open(std::shared_ptr<Core> self) {
    if (phase != Phase::idle) return;
    phase = Phase::opening;
    me = self;
    socket = new QWebSocket;
    socket->setMaxAllowedIncomingMessageSize(quint64(options.maxMessageSize));
    socket->setMaxAllowedIncomingFrameSize(quint64(options.maxMessageSize));
    // The connections hold the core; the socket is deleted when the task goes.
    QObject::connect(socket, &QWebSocket::connected, socket, [self] { self->opened(); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [self] { self->scheduleEnd(); });
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), socket,
                     [self](QAbstractSocket::SocketError e) { self->failed(e); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [self](const QString& s) {
                       if (self->phase == Phase::open) self->call(self->handlers.text, s);
                     });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     [self](const QByteArray& b) {
                       if (self->phase == Phase::open) self->call(self->handlers.binary, b);
                     });
    QObject::connect(socket, &QWebSocket::pong, socket,
                     [self](quint64, const QByteArray& payload) { self->ponged(payload); });
    QObject::connect(socket, &QWebSocket::bytesWritten, socket,
                     [self](qint64 n) { self->wrote(n); });
    if (options.openTimeout > 0) {
      // The option is in seconds and the timer in milliseconds: 2.5 becomes 2500. With the socket
      // as context, the timer does nothing once the socket is deleted.
      QTimer::singleShot(int(options.openTimeout * 1000), socket, [self] {
        if (self->phase != Phase::opening) return;
        // Set before abort(), because failed() keeps the first error and end() should report the
        // timeout.
        self->error = QAbstractSocket::SocketTimeoutError;
        self->socket->abort();
        self->end();
      });
    }
    socket->open(QNetworkRequest(url));
  }

  void opened() {
    if (phase != Phase::opening) return;
    phase = Phase::open;
    call(handlers.opened);
    while (!held.empty() && phase == Phase::open) {
      Held h = std::move(held.front());
      // Taken off the queue before it runs, so a dropPending() in the meantime cannot drop the
      // same operation too.
      held.pop_front();
      h.run();
    }
  }

  bool waiting() const { return phase == Phase::idle || phase == Phase::opening; }

  void send(bool binary, const QByteArray& data, const QString& text, Sent sent) {
    if (waiting()) {
      auto shared = std::make_shared<Sent>(std::move(sent));
      // At most one of the two closures runs, so they share a single callback. They live in the
      // core's own queue, which makes the plain `this` enough.
      held.push_back({[this, binary, data, text, shared] { write(binary, data, text, std::move(*shared)); },
                      [this, shared] { call(*shared, false); }});
      return;
    }
    if (phase == Phase::ended) {
      call(sent, false);
      return;
    }
    write(binary, data, text, std::move(sent));
  }

  void write(bool binary, const QByteArray& data, const QString& text, Sent sent) {
    // Text is measured in UTF-8, the form it is sent in: "é" is one QChar but two bytes, so want
    // is 2.
    const qint64 want = binary ? data.size() : text.toUtf8().size();
    const qint64 n = binary ? socket->sendBinaryMessage(data) : socket->sendTextMessage(text);
    if (n < want) {
      call(sent, false);
      return;
    }
    if (!sent) return;
    // The bytes still queued include this message, so the sum is the total at which it has gone
    // out. With 100 written and 40 queued, until is 140.
    writing.push_back({written + socket->bytesToWrite(), std::move(sent)});
    // Completes the message at once if nothing is left in the socket's buffer, since no later
    // signal might come for it.
    wrote(0);
  }

  void wrote(qint64 n) {
    written += n;
    // Messages leave in the order they were queued, so looking at the front is enough; one signal
    // may complete several.
    while (!writing.empty() && writing.front().until <= written) {
      Sent s = std::move(writing.front().sent);
      writing.pop_front();
      call(s, true);
    }
  }

  void ping(PingAnswer answer) {
    if (waiting()) {
      auto shared = std::make_shared<PingAnswer>(std::move(answer));
      // The phase is open when this runs, so the inner call does not queue again, and the trip is
      // timed from the real sending.
      held.push_back({[this, shared] { ping(std::move(*shared)); },
                      [this, shared] { call(*shared, std::optional<double>{}); }});
      return;
    }
    if (phase == Phase::ended) {
      call(answer, std::optional<double>{});
      return;
    }
    // The id travels as the 8-byte payload and comes back in the pong, which is how ponged() finds
    // the matching entry, even with several pings under way.
    const quint64 id = nextPing++;
    QByteArray payload(8, Qt::Uninitialized);
    qToLittleEndian(id, payload.data());
    pings[id] = {std::chrono::steady_clock::now(), std::move(answer)};
    socket->ping(payload);
  }

  void ponged(const QByteArray& payload) {
    if (payload.size() != 8) return;
    const auto it = pings.find(qFromLittleEndian<quint64>(payload.constData()));
    // A pong that answers no pending ping is ignored; erasing the entry below makes a repeated
    // pong end here too.
    if (it == pings.end()) return;
    Ping p = std::move(it->second);
    pings.erase(it);
    const std::chrono::duration<double> trip = std::chrono::steady_clock::now() - p.at;
    call(p.answer, std::optional<double>(trip.count()));
  }

  // A close keeps its place after the operations made before it.
  void close(int code, const QString& reason) {
    // There is no socket yet. Going straight to ended makes a later resume() return at its phase
    // check, so none is ever opened.
    if (phase == Phase::idle) {
      phase = Phase::ended;
      dropPending();
      handlers = {};
      return;
    }
    if (phase == Phase::opening) {
      held.push_back({[this, code, reason] { closeSocket(code, reason); }, [] {}});
      return;
    }
    if (phase == Phase::ended) return;
    closeSocket(code, reason);
  }

  void closeSocket(int code, const QString& reason) {
    // Only starts the closing handshake; the phase changes later, when `disconnected` leads to
    // end().
    socket->close(QWebSocketProtocol::CloseCode(code), reason);
  }

  void failed(QAbstractSocket::SocketError e) {
    if (!error) error = e;
    scheduleEnd();
  }

  // An error and `disconnected` come together, in either order, and only the latter
  // brings the close code: end once both have been seen.
  void scheduleEnd() {
    // The first of the two signals queues the end and the second returns here, having left its
    // error or close code to be read.
    if (ending || phase == Phase::ended) return;
    ending = true;
    QMetaObject::invokeMethod(
        socket,
        [weak = me] {
          if (const auto self = weak.lock()) self->end();
        },
        Qt::QueuedConnection);
  }

  void end() {
    if (phase == Phase::ended) return;
    // Read before the phase changes: a socket that never opened has no close frame, so its
    // closeCode stays 0.
    const bool wasOpen = phase == Phase::open;
    phase = Phase::ended;
    End e;
    e.error = error;
    e.message = socket->errorString();
    if (wasOpen) {
      e.closeCode = int(socket->closeCode());
      e.closeReason = socket->closeReason();
    }
    // Pending operations are answered first, which keeps `ended` the last callback, and before the
    // handlers are cleared.
    dropPending();
    call(handlers.ended, e);
    handlers = {};  // nothing after the end, and the owner's captures are released
  }

  void dropPending() {
    // Moved to locals so that a callback reaching back into the core cannot alter a container
    // while it is being walked.
    auto heldSends = std::move(held);
    auto writes = std::move(writing);
    auto answers = std::move(pings);
    for (auto& h : heldSends) h.drop();
    for (auto& w : writes) call(w.sent, false);
    for (auto& [id, p] : answers) call(p.answer, std::optional<double>{});
  }

  // The task is gone: no more callbacks; close politely, then let the socket go.
  void dispose() {
    handlers = {};
    owner.reset();
    held.clear();
    writing.clear();
    pings.clear();
    if (!socket) return;
    QWebSocket* s = socket;
    // These connections own the core, so cutting them lets it be freed before the socket is. It
    // must precede the connect below, which it would otherwise remove.
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    if (phase == Phase::open) {
      QObject::connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
      // Whichever comes first, the disconnect or this timer, deletes the socket; a repeated
      // deleteLater() is harmless.
      QTimer::singleShot(kCloseGraceMs, s, &QObject::deleteLater);
      s->close(QWebSocketProtocol::CloseCodeGoingAway);
    } else {
      s->abort();
      s->deleteLater();
    }
    phase = Phase::ended;
  }
};

WebSocketTask::WebSocketTask(const QUrl& url, Options options)
    : url_(url), core_(std::make_shared<Core>()) {
  core_->url = url;
  core_->options = options;
}

WebSocketTask::Ptr WebSocketTask::create(const QUrl& url, Options options) {
  Ptr t(new WebSocketTask(url, options));
  // Set here because no shared_ptr to the task exists inside the constructor. Nothing has been
  // posted yet, so this write from the calling thread cannot race with the net thread.
  t->core_->task = t;
  return t;
}

WebSocketTask::~WebSocketTask() {
  // Captures the core, not `this`, since the task is gone by the time the call may run.
  NetThread::post([core = core_] { core->dispose(); });
}

void WebSocketTask::resume(std::weak_ptr<void> owner, Handlers handlers) {
  NetThread::post([core = core_, owner = std::move(owner), h = std::move(handlers)]() mutable {
    // Only the first resume() counts; a later one leaves the owner and handlers as they are.
    if (core->phase != Core::Phase::idle) return;
    core->owner = std::move(owner);
    core->handlers = std::move(h);
    core->open(core);
  });
}

void WebSocketTask::sendText(const QString& text, Sent sent) {
  NetThread::post([core = core_, text, s = std::move(sent)]() mutable {
    core->send(false, {}, text, std::move(s));
  });
}

void WebSocketTask::sendBinary(const QByteArray& data, Sent sent) {
  NetThread::post([core = core_, data, s = std::move(sent)]() mutable {
    core->send(true, data, {}, std::move(s));
  });
}

void WebSocketTask::close(int code, const QString& reason) {
  NetThread::post([core = core_, code, reason] { core->close(code, reason); });
}

void WebSocketTask::ping(PingAnswer answer) {
  NetThread::post([core = core_, a = std::move(answer)]() mutable { core->ping(std::move(a)); });
}
