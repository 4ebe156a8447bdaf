#include "media/StudioVideo.h"

#include "media/PictureMessage.h"
#include "media/VTime.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/NetThread.h"
#include "platform/WebSocketTask.h"

#include <chrono>

namespace {
// Pictures compare by identity, as the session's own preview does.
bool same(const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey(); }

// Durations for the timing log: a monotonic clock, in seconds.
double monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

StudioVideo::StudioVideo(QObject* parent) : QObject(parent) {}

StudioVideo::~StudioVideo() {
  // The token expires before the sync, so a callback yet to start finds it gone while the members
  // still exist.
  alive_.reset();
  NetThread::sync();
}

void StudioVideo::setScreen(const QImage& v) {
  // Taken before the assignment overwrites the old key. A separately made image with equal pixels
  // counts as changed; null replacing null does not.
  const bool changed = !same(screen_, v);
  screen_ = v;
  if (changed) emit screenChanged();
}

void StudioVideo::setCamera(const QImage& v) {
  const bool changed = !same(camera_, v);
  camera_ = v;
  if (changed) emit cameraChanged();
}

void StudioVideo::setNote(const QString& v) {
  if (note_ == v) return;
  note_ = v;
  emit noteChanged();
}

void StudioVideo::setCameraOff(bool v) {
  const bool changed = cameraOff_ != v;
  cameraOff_ = v;
  if (changed) emit cameraOffChanged();
  if (v) {
    setCamera({});
    q_.post([this] { clearCameraCanvas(); });
  }
}

void StudioVideo::connect(const QUrl& address, bool keepPictures) {
  // Kept pictures never pass through "none": views would take that for a change.
  closeSocket();
  if (!keepPictures) {
    setScreen({});
    setCamera({});
  }
  const QString scheme = address.scheme();
  if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) return;

  link_ = address;
  ws_ = WebSocketTask::create(address, {kMaxMessage});
  const int gen = gen_.load();
  WebSocketTask::Handlers handlers;
  handlers.binary = [this, gen](const WebSocketTask::Ptr&, const QByteArray& m) { receive(m, gen); };
  handlers.text = [this, gen](const WebSocketTask::Ptr&, const QString& t) { receiveText(t, gen); };
  // The delayed reconnect names the socket weakly: it must not keep it open.
  handlers.ended = [this, gen](const WebSocketTask::Ptr& task, const WebSocketTask::End&) {
    if (gen != gen_.load()) return;
    const std::weak_ptr<WebSocketTask> failed = task;
    onMain(this, [this, failed] {
      if (const auto t = failed.lock()) reconnectLater(t);
    });
  };
  ws_->resume(alive_, std::move(handlers));
}

void StudioVideo::stop() {
  closeSocket();
  setScreen({});
  setCamera({});
}

void StudioVideo::closeSocket() {
  if (ws_) ws_->close(QWebSocketProtocol::CloseCodeGoingAway);
  ws_.reset();
  resetCanvases(gen_.fetch_add(1) + 1);
}

void StudioVideo::resetCanvases(int gen) {
  q_.post([this, gen] {
    canvas_.drop(0);
    canvas_.drop(1);
    unpublished_[0] = unpublished_[1] = false;
    canvasGen_ = gen;
  });
}

// The delayed reconnect names the socket weakly: it must not keep it open.
void StudioVideo::reconnectLater(const std::shared_ptr<WebSocketTask>& failed) {
  after(this, kReconnectDelay, [this, weak = std::weak_ptr<WebSocketTask>(failed)] {
    if (const auto t = weak.lock()) reconnect(t);
  });
}

void StudioVideo::reconnect(const std::shared_ptr<WebSocketTask>& task) {
  // A connect() or stop() during the delay has changed ws_, so the late timer does nothing.
  if (ws_ == task && link_) connect(*link_, true);
}

void StudioVideo::overflow(int gen) {
  // Only once per socket, and not for one stopped meanwhile. From here on its
  // messages are neither queued nor drawn, and what is queued is passed over.
  int expected = gen;
  if (!gen_.compare_exchange_strong(expected, gen + 1)) return;
  resetCanvases(gen + 1);
  onMain(this, [this, gen] { reopen(gen + 1); });
}

void StudioVideo::reopen(int gen) {
  if (gen != gen_.load() || !ws_) return;  // stopped or connected anew since
  // Closed now, so the studio stops sending; opened again as after a failure.
  ws_->close(QWebSocketProtocol::CloseCodeGoingAway);
  reconnectLater(ws_);
}

void StudioVideo::receive(const QByteArray& message, int gen) {
  if (gen != gen_.load()) return;
  const int channel = PictureMessage::channelOf(message);
  const auto& guard = replayGuard_[channel];
  if (message.size() >= 2 && guard && Clock::now() - *guard < kReplayGuard) return;
  if (queuedBytes.get() + message.size() > kMaxQueuedBytes) {
    overflow(gen);
    return;
  }
  queuedBytes.add(int(message.size()));
  backlog.add(1);
  backlogCh[channel].add(1);
  const double receivedAt = monotonic();
  bool remakes = false;
  if (const auto h = PictureMessage::drawable(message); h && (h->flags & PictureMessage::kMayCreate)) {
    const QSize size(h->width, h->height);
    remakes = size != madeSize_[channel];
    madeSize_[channel] = size;
  }
  const quint64 epoch = remakes ? remade_[channel].fetch_add(1) + 1 : remade_[channel].load();
  q_.post([this, message, channel, receivedAt, gen, epoch, remakes] {
    process(message, channel, receivedAt, gen, epoch, remakes);
  });
}

void StudioVideo::receiveText(const QString& text, int gen) {
  if (gen != gen_.load()) return;
  if (const auto look = PictureMessage::guardLook(text)) {
    auto& guard = replayGuard_[look->channel];
    guard = look->missing ? std::optional<double>(Clock::now()) : std::nullopt;
  }
  // A text waits behind the tiles and then for the main thread: it counts against
  // the same bound until handled, or a flood of large texts would grow unchecked.
  const int bytes = int(text.size() * qsizetype(sizeof(QChar)));
  if (queuedBytes.get() + bytes > kMaxQueuedBytes) {
    overflow(gen);
    return;
  }
  queuedBytes.add(bytes);
  q_.post([this, text, gen, bytes] {
    onMain(this, [this, text, gen, bytes] {
      queuedBytes.add(-bytes);
      handleState(text, gen);
    });
  });
}

void StudioVideo::process(const QByteArray& message, int channel, double receivedAt, int gen, quint64 epoch,
                          bool remakes) {
  const double start = monotonic();
  if (gen == gen_.load() && start - receivedAt > kMaxLag) overflow(gen);
  // A message received before a later one that makes the canvas anew is not drawn;
  // the one that does starts on a fresh canvas, as it would after those it skips.
  if (gen == canvasGen_ && gen == gen_.load() && epoch == remade_[channel].load()) {
    if (remakes) canvas_.drop(channel);
    decodeTiles(message, gen);
    const double end = monotonic();
    const int waiting = backlog.get();
    VTime& t = VTime::shared();
    {
      std::lock_guard g(t.l);
      t.n += 1;
      t.bytes += message.size();
      t.qMs += (start - receivedAt) * 1000;
      t.dMs += (end - start) * 1000;
      t.maxBack = std::max(t.maxBack, waiting);
    }
    t.flush();
  }
  queuedBytes.add(-int(message.size()));
  backlog.add(-1);
  backlogCh[channel].add(-1);
}

void StudioVideo::decodeTiles(const QByteArray& message, int gen) {
  const int channel = canvas_.draw(message);
  if (channel < 0) return;
  // The message being drawn still counts: below 2, no newer update is waiting.
  if (backlogCh[channel].get() >= 2) return;
  publishCanvas(channel, gen);
}

void StudioVideo::publishCanvas(int channel, int gen) {
  // A flag, not a queue: three drawings made meanwhile lead to one further picture, of the latest
  // canvas.
  if (inFlight_[channel]) {
    unpublished_[channel] = true;  // sent once the picture on its way has arrived
    return;
  }
  inFlight_[channel] = true;
  unpublished_[channel] = false;
  // Shared, not copied: the next drawing into the canvas makes its own copy first.
  const QImage image = canvas_.canvas(channel);
  const double decodedAt = monotonic();
  onMain(this, [this, image, channel, decodedAt, gen] {
    publish(image, channel, decodedAt, gen);
    // Posted even when publish() discards the picture, since inFlight_ would otherwise stay set
    // and block the channel.
    q_.post([this, channel] { published(channel); });
  });
}

void StudioVideo::published(int channel) {
  inFlight_[channel] = false;
  // Uses canvasGen_ because, after a reconnect, the waiting drawing belongs to the new socket. A
  // canvas dropped meanwhile is null and is not sent.
  if (unpublished_[channel] && !canvas_.canvas(channel).isNull()) publishCanvas(channel, canvasGen_);
}

void StudioVideo::clearCameraCanvas() { canvas_.drop(1); }

void StudioVideo::publish(const QImage& image, int channel, double decodedAt, int gen) {
  if (gen != gen_.load()) return;  // drawn for a socket since stopped
  VTime& t = VTime::shared();
  {
    std::lock_guard g(t.l);
    t.mMs += (monotonic() - decodedAt) * 1000;
    t.m += 1;
  }
  if (channel == 1) {
    if (!cameraOff_) setCamera(image);
  } else {
    setScreen(image);
  }
  setNote({});
}

void StudioVideo::handleState(const QString& text, int gen) {
  if (gen != gen_.load()) return;
  const auto s = PictureMessage::state(text);
  if (!s) return;
  setNote(PictureMessage::note(*s));
  // Only the picture on show is removed; the canvas is not dropped here.
  if (const auto ch = PictureMessage::clears(*s)) {
    if (*ch == 1) {
      setCamera({});
    } else {
      setScreen({});
    }
  }
}
