// What the session does around the sound that no studio message drives: the
// desktop's now-playing information and its play, pause and toggle commands,
// audio interruptions, and the application's moves to and from the foreground.
#include "session/Session.h"

#include "media/MyCamera.h"
#include "media/Player.h"
#include "platform/AppState.h"
#include "platform/AudioSessionEvents.h"
#include "platform/Form.h"
#include "platform/IdleTimer.h"
#include "platform/NowPlaying.h"

#include <QImageReader>
#include <QPointer>

namespace {
const QString kArtist = QStringLiteral("Palvorenix");
const QString kUntitled = QStringLiteral("Live session");
// The logo mark of the design kit; the app has no separate artwork of its own.
const QString kArtwork = QStringLiteral(":/qt/qml/Corvintale/Design/icons/PVMark.svg");
// The mark is a vector drawing with a nominal size of 26 x 20: drawn this many
// times larger, it stays sharp on a desktop's media card.
constexpr int kArtScale = 8;

double playbackRate(bool paused) { return paused ? 0 : 1; }

// Drawn once; none when the kit is not linked in (tests of the model alone).
const QImage& artwork() {
  static const QImage image = [] {
    QImageReader reader(kArtwork);
    if (reader.size().isValid()) reader.setScaledSize(reader.size() * kArtScale);
    return reader.read();
  }();
  return image;
}
}  // namespace

void Session::setupNowPlaying() {
  NowPlaying& centre = NowPlaying::shared();
  centre.set({studio_.isEmpty() ? kUntitled : studio_, kArtist, true, playbackRate(paused_), artwork()});
  if (remoteCommandsSet) return;  // a later "hello" refreshes the information only
  remoteCommandsSet = true;
  const QPointer<Session> self(this);
  centre.addTarget(NowPlaying::CommandKind::pause, [self] { return !self || self->remotePause(); });
  centre.addTarget(NowPlaying::CommandKind::play, [self] { return !self || self->remotePlay(); });
  centre.addTarget(NowPlaying::CommandKind::toggle, [self] { return !self || self->remoteToggle(); });
}

void Session::nowPlayingPaused() {
  NowPlaying& centre = NowPlaying::shared();
  if (!centre.info()) return;  // none set: nothing to update
  NowPlaying::Info info = *centre.info();
  info.playbackRate = playbackRate(paused_);
  centre.set(info);
}

void Session::clearNowPlaying() {
  NowPlaying::shared().clear();
  IdleTimer::shared().setDisabled(false);
}

void Session::keepScreenAwake() { IdleTimer::shared().setDisabled(true); }

// The desktop's media keys reach the app also when no session runs: they act
// only in one, so an idle app starts no sound and the next join is not paused.
bool Session::inSession() const {
  return state_.kind == State::connecting || state_.kind == State::live || state_.kind == State::offline;
}

bool Session::remotePause() {
  if (inSession()) setPaused(true);
  return true;
}

bool Session::remotePlay() {
  if (inSession()) setPaused(false);
  return true;
}

bool Session::remoteToggle() {
  if (inSession()) setPaused(!paused_);
  return true;
}

QList<QMetaObject::Connection>& Session::audioWatch() {
  if (!audioWatch_) watchAudio();
  return *audioWatch_;
}

void Session::watchAudio() {
  // The session is the context of each connection: a session that is gone
  // receives nothing. Interruptions have no source here (AudioSessionEvents);
  // onInterruption stays for a platform that reports them.
  AppState& app = AppState::shared();
  AudioSessionEvents& audio = AudioSessionEvents::shared();
  audioWatch_ = QList<QMetaObject::Connection>{
      QObject::connect(&app, &AppState::resignedActive, this, &Session::onResignActive),
      QObject::connect(&app, &AppState::enteredBackground, this, &Session::onBackground),
      QObject::connect(&app, &AppState::becameActive, this, &Session::onBecomeActive),
      QObject::connect(&audio, &AudioSessionEvents::routeChanged, this, &Session::onRouteChange),
      QObject::connect(&audio, &AudioSessionEvents::mediaServicesReset, this, &Session::onMediaReset),
  };
}

void Session::onInterruption(bool began) {
  if (state_.kind != State::live) return;
  if (began) {
    if (!paused_) {
      interruptPaused = true;
      setPaused(true);
    }
    if (talking_) {
      micWasOn = true;
      setTalk(false);
    }
    return;
  }
  if (!interruptPaused) return;  // the listener's own pause stays
  interruptPaused = false;
  setPaused(false);
  if (micWasOn && AppState::shared().isActive()) {
    micWasOn = false;
    setTalk(true);
  }
}

void Session::onResignActive() { sendPaused.set(true); }

void Session::onBackground() {
  sendPaused.set(true);
  // A desktop keeps its camera in the background; `camOn` stays, so the controls
  // still show the camera as on.
  if (camOn_ && !isMac()) {
    camPausedByLeaving = true;
    camera_->stop();
  }
}

void Session::onBecomeActive() {
  sendPaused.set(false);
  if (camPausedByLeaving) {
    camPausedByLeaving = false;
    // The desktop asks no camera permission (as setCam); a failed restart leaves
    // the camera shown as on, without a picture.
    constexpr bool granted = true;
    if (camOn_) camera_->start(granted, [](bool) {});
  }
  if (state_.kind != State::live) return;
  if (micWasOn) {
    micWasOn = false;
    setTalk(true);
  } else if (talking_ && !player_->micRunning()) {
    // The microphone went away meanwhile: start it afresh.
    player_->stopMic();
    setTalking(false);
    setTalk(true);
  }
  if (videoOpen_) openScreen(true);
  if (!paused_ || vpause) {
    // There is no audio session to make active again on this platform.
    player_->ensureRunning();
    player_->resync();  // resume at the live edge, not with what piled up
  }
}

void Session::onRouteChange() {
  if (state_.kind == State::live && (!paused_ || vpause)) player_->ensureRunning();
}

void Session::onMediaReset() {
  if (state_.kind == State::live) player_->start(rate_);
}
