#include "media/VoiceLink.h"

#include "platform/NetThread.h"
#include "platform/WebSocketTask.h"

#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {
constexpr double kOpenTimeout = 8;   // seconds before an unopened connection fails
constexpr int kReopenMs = 1000;      // fixed delay after a failure; no backoff
// Incoming messages are read and dropped. The socket layer holds a message whole
// until it ends, so some bound stays: far above anything a studio sends (its
// largest, on the session socket, is 4 MiB), and only a larger one ends the link.
constexpr qint64 kMaxIgnored = 16 * 1024 * 1024;
}  // namespace

VoiceLink::VoiceLink() = default;

VoiceLink::~VoiceLink() {
  alive_.reset();
  NetThread::sync();
}

void VoiceLink::connect(const QUrl& address) {
  q_.post([this, address] {
    if (url_ == address && conn_) return;
    url_ = address;
    open();
  });
}

void VoiceLink::stop() {
  q_.post([this] {
    url_.reset();
    ++gen_;
    up.set(false);
    conn_.reset();  // dropping the task closes it with 1001
  });
}

bool VoiceLink::send(const QByteArray& message) {
  if (!up.get()) return false;
  // A test and then a change, two locked sections: enough for the one caller,
  // the capture thread.
  if (waiting.get() < kMaxWaiting) {
    waiting.add(1);
    q_.post([this, message] { write(message); });
  }
  return true;
}

void VoiceLink::drain() {
  std::mutex m;
  std::condition_variable done;
  bool ran = false;
  q_.post([&] {
    std::lock_guard g(m);
    ran = true;
    done.notify_one();
  });
  std::unique_lock g(m);
  done.wait(g, [&] { return ran; });
}

// On the queue.
void VoiceLink::open() {
  const int g = ++gen_;
  up.set(false);
  conn_.reset();
  if (!url_) return;
  const QString scheme = url_->scheme();
  if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) return;

  conn_ = WebSocketTask::create(*url_, {kMaxIgnored, kOpenTimeout});
  WebSocketTask::Handlers handlers;
  handlers.opened = [this, g](const WebSocketTask::Ptr&) {
    q_.post([this, g] {
      if (g == gen_) up.set(true);
    });
  };
  // Incoming data is ignored; only the end of the connection matters.
  handlers.ended = [this, g](const WebSocketTask::Ptr&, const WebSocketTask::End&) {
    q_.post([this, g] { fail(g); });
  };
  conn_->resume(token_, std::move(handlers));
}

namespace {
// Counts one message as waiting until the socket layer has done with it: handed
// to the network, refused, or dropped with its connection (a dropped socket
// forgets its unsent messages without a word, and a count left behind would
// silence the link for good).
class InFlight {
public:
  InFlight(Counter& waiting, std::weak_ptr<int> alive) : waiting(waiting), alive(std::move(alive)) {}
  ~InFlight() {
    if (alive.lock()) waiting.add(-1);
  }

private:
  Counter& waiting;
  std::weak_ptr<int> alive;
};
}  // namespace

// On the queue. A send queued while the link was up that runs after it went
// down is discarded.
void VoiceLink::write(const QByteArray& message) {
  auto token = std::make_shared<InFlight>(waiting, token_);
  if (!conn_ || !up.get()) return;
  conn_->sendBinary(message, [token](const WebSocketTask::Ptr&, bool) {});
}

// On the queue.
void VoiceLink::fail(int g) {
  if (g != gen_) return;
  up.set(false);
  conn_.reset();
  // The reopen waits on the net thread's timers and comes back to the queue.
  std::weak_ptr<int> alive = token_;
  NetThread::post([this, g, alive] {
    QTimer::singleShot(kReopenMs, NetThread::context(), [this, g, alive] {
      if (!alive.lock()) return;
      q_.post([this, g] {
        if (g == gen_ && url_) open();
      });
    });
  });
}
