#include "media/VoiceLink.h"

#include "platform/NetThread.h"
#include "platform/WebSocketTask.h"

#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {
constexpr double kOpenTimeout = 8;   // seconds before an unopened connection fails
constexpr int kReopenMs = 1000;      // fixed delay after a failure; no backoff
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

  conn_ = WebSocketTask::create(*url_, {WebSocketTask::kDefaultMaxMessage, kOpenTimeout});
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
  conn_->resume(alive_, std::move(handlers));
}

// On the queue.
void VoiceLink::fail(int g) {
  if (g != gen_) return;
  up.set(false);
  conn_.reset();
  // The reopen waits on the net thread's timers and comes back to the queue.
  std::weak_ptr<int> alive = alive_;
  NetThread::post([this, g, alive] {
    QTimer::singleShot(kReopenMs, NetThread::context(), [this, g, alive] {
      if (!alive.lock()) return;
      q_.post([this, g] {
        if (g == gen_ && url_) open();
      });
    });
  });
}
