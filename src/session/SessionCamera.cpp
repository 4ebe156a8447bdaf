// The own camera: the switch, the start result, and the sender that paces the
// pictures onto the session socket.
#include "session/Session.h"

#include "media/MyCamera.h"
#include "media/VTime.h"
#include "platform/Form.h"
#include "platform/WebSocketTask.h"
#include "session/Frames.h"

#include <QPointer>

#include <algorithm>
#include <mutex>

namespace {

// After this long without an answer the previous picture is taken as lost.
constexpr double kAnswerWait = 1.5;
// While the voice shares the session socket, a trip slower than this spaces the
// pictures…
constexpr double kSlowTrip = 0.3;
// …to one per this many trips.
constexpr double kTripsPerPicture = 3.0;

const QString kNoCamera = QStringLiteral("No camera here, or camera access is off (Settings › Palvorenix).");

}  // namespace

QObject* Session::cameraObject() const { return camera_.get(); }

void Session::setCam(bool on) {
  if (!on) {
    setCamOn(false);
    camera_->stop();
    setMyPreview({});
    // The bare tag tells the studio to remove the picture.
    if (const auto socket = ws()) socket->sendBinary(Frames::cameraOffFrame());
    return;
  }
  const std::weak_ptr<int> alive = token_;
  camera_->setOnJPEG([this, alive](const QByteArray& jpeg) {
    if (alive.lock()) sendCamFrame(jpeg);  // ~Session waits for the queue
  });
  camera_->setOnPreview([self = QPointer<Session>(this)](const QImage& picture) {
    // A picture still on its way when the camera went off is not shown.
    if (self && self->camOn()) self->setMyPreview(picture);
  });
  if (camStarting()) return;  // one start is under way
  setCamStarting(true);
  // The desktop has no camera permission of its own: a camera that can be opened
  // is one the listener may use.
  constexpr bool granted = true;
  camera_->start(granted, [self = QPointer<Session>(this), serial = sessionSerial_](bool ok) {
    if (self) self->camStarted(ok, serial);
  });
}

void Session::camStarted(bool ok, quint64 serial) {
  if (serial != sessionSerial_) {
    // Started in a session since left: the camera does not run on into this
    // one, unless the listener turned it on here.
    if (ok && !camOn_ && !camStarting_) camera_->stop();
    return;
  }
  setCamStarting(false);
  setCamOn(ok);
  setCamNote(ok ? QString() : kNoCamera);
}

void Session::sendCamFrame(const QByteArray& jpeg) {
  const auto socket = ws();
  if (!socket) return;
  if (!isMac() && sendPaused.get()) return;
  const double now = Clock::now();
  const double trip = camTrip.load();
  const bool unanswered = camSending.get() && now - camSentAt < kAnswerWait;
  const bool voiceShares = vopus && talkingNow && trip > kSlowTrip && now - camSentAt < kTripsPerPicture * trip;
  if (unanswered || voiceShares) {
    VTime& log = VTime::shared();
    std::lock_guard g(log.l);
    ++log.dropped;
    return;
  }
  camSending.set(true);
  camSentAt = now;
  socket->sendBinary(Frames::cameraFrame(jpeg),
                     [this, now](const std::shared_ptr<SessionSocket>& task, bool ok) { camFrameSent(task, ok, now); });
}

void Session::camFrameSent(const std::shared_ptr<SessionSocket>& task, bool ok, double sentAt) {
  if (!ok) {
    camSending.set(false);
    return;
  }
  // The ping's answer comes after the picture: the trip of the whole picture.
  task->ping([this, sentAt](const std::shared_ptr<SessionSocket>&, std::optional<double>) { camPong(sentAt); });
}

// Also when the ping failed: the answer will not come.
void Session::camPong(double sentAt) {
  const double trip = Clock::now() - sentAt;
  VTime& log = VTime::shared();
  {
    std::lock_guard g(log.l);
    ++log.sent;
    log.sendMs += trip * 1000;
    log.sendMax = std::max(log.sendMax, trip * 1000);
  }
  log.flush();
  camTrip = trip;
  camSending.set(false);
}

