#include "media/StudioVideo.h"

#include "platform/MainThread.h"
#include "platform/NetThread.h"
#include "platform/WebSocketTask.h"

#include <QCoreApplication>

namespace {
// Pictures compare by identity, as the session's own preview does.
bool same(const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey(); }
}  // namespace

StudioVideo::StudioVideo(QObject* parent) : QObject(parent) {}

StudioVideo::~StudioVideo() {
  alive_.reset();
  NetThread::sync();
}

void StudioVideo::setScreen(const QImage& v) {
  const bool changed = !same(screen_, v);
  screen_ = v;
  if (changed) emit screenChanged();
}

void StudioVideo::setCamera(const QImage& v) {
  const bool changed = !same(camera_, v);
  camera_ = v;
  if (changed) emit cameraChanged();
}

void StudioVideo::setCameraOff(bool v) {
  const bool changed = cameraOff_ != v;
  cameraOff_ = v;
  if (changed) emit cameraOffChanged();
  if (v) setCamera({});
}

void StudioVideo::connect(const QUrl& address, bool keepPictures) {
  const QImage screen = screen_, camera = camera_;
  stop();
  if (keepPictures) {
    setScreen(screen);
    setCamera(camera);
  }
  const QString scheme = address.scheme();
  if (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) return;

  link_ = address;
  ws_ = WebSocketTask::create(address, {kMaxMessage});
  WebSocketTask::Handlers handlers;
  // Tile and state messages are not drawn yet; a failure reconnects.
  std::weak_ptr<int> alive = alive_;
  // The delayed reconnect names the socket weakly: it must not keep it open.
  handlers.ended = [this, alive](const WebSocketTask::Ptr& task, const WebSocketTask::End&) {
    const std::weak_ptr<WebSocketTask> failed = task;
    onMain(QCoreApplication::instance(), [this, alive, failed] {
      after(QCoreApplication::instance(), kReconnectDelay, [this, alive, failed] {
        const auto t = failed.lock();
        if (t && alive.lock()) reconnect(t);
      });
    });
  };
  ws_->resume(alive_, std::move(handlers));
}

void StudioVideo::stop() {
  if (ws_) ws_->close(QWebSocketProtocol::CloseCodeGoingAway);
  ws_.reset();
  setScreen({});
  setCamera({});
}

void StudioVideo::reconnect(const std::shared_ptr<WebSocketTask>& task) {
  if (ws_ == task && link_) connect(*link_, true);
}
