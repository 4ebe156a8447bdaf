// The session socket: connecting, the receive loop and its routing, losing the
// connection (gates, giving up, reconnecting, relay rotation), the end of a long
// drop, leaving, and the pictures socket's address.
#include "session/Session.h"

#include "media/MyCamera.h"
#include "media/Player.h"
#include "media/StudioVideo.h"
#include "media/VoiceLink.h"
#include "platform/MainThread.h"
#include "platform/WebSocketTask.h"
#include "session/ConnectionTag.h"
#include "session/Frames.h"
#include "session/StudioInbox.h"

#include <QUuid>

namespace {

// Larger incoming messages fail the socket.
constexpr qint64 kMaxMessage = 4 * 1024 * 1024;
// The tick's rate: 30 times a second.
constexpr int kTickMs = 1000 / 30;
// A failed socket is replaced this much later; fixed, it never grows.
constexpr double kReconnectDelay = 2.0;
// A live session that drops ends when no "hello" comes back within this time;
// the check runs a little later so the drop has surely lasted that long.
constexpr double kDropLimit = 30.0;
constexpr double kDropCheckDelay = 30.5;
// Failures in a row before a first "hello" that still reconnect; the next one gives up.
constexpr int kFailuresBeforeGivingUp = 2;
// From this many failures on, each reconnect moves to the next relay host.
constexpr int kFailuresBeforeRotating = 2;

// A burst of repeated "hello"s renews the pictures socket no more often than this.
constexpr qint64 kRenewGapMs = 1000;

const QString kStreamEnded = QStringLiteral("The stream has ended.");

QString unreachable(const QString& host) {
  return QStringLiteral("Couldn't reach the studio at ") + host +
         QStringLiteral(". Check the address, and that this phone is on the same Wi-Fi as the studio.");
}

}  // namespace

QUrl Session::socketAddress(const QString& path, const QString& tag, const QString& extra) const {
  QUrl address = *base;
  address.setScheme(base->scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
  address.setPath(base->path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);  // already encoded
  const QString q = query_.isEmpty() ? QString() : query_ + QLatin1Char('&');
  address.setQuery(q + QStringLiteral("v=") + tag + extra + pkParam());
  return address;
}

void Session::connect() {
  if (!base) return;
  setState({State::connecting});
  mainV = connectionTag();
  inReplay_ = false;  // the new connection's replay is a new one
  const QUrl address = socketAddress(QStringLiteral("ws3"), mainV);
  // A voice link of an earlier connection ends; the new "hello" opens it again.
  voiceLink_->stop();

  const auto socket = WebSocketTask::create(address, {kMaxMessage});
  camSending.set(false);  // no answer will come from the old connection
  // An earlier socket is not closed here: its callbacks find it replaced.
  setWs(socket);

  WebSocketTask::Handlers handlers;
  handlers.text = [this](const WebSocketTask::Ptr& task, const QString& text) {
    received({Received::textFrame, text, {}}, task);
  };
  handlers.binary = [this](const WebSocketTask::Ptr& task, const QByteArray& data) {
    received({Received::binaryFrame, {}, data}, task);
  };
  handlers.ended = [this](const WebSocketTask::Ptr& task, const WebSocketTask::End&) {
    received({Received::failure, {}, {}}, task);
  };
  socket->resume(alive_, std::move(handlers));
  sendFormat();  // held by the socket until it opens

  if (timer_) {
    timer_->stop();
    timer_->deleteLater();
  }
  auto* t = new QTimer(this);
  t->setTimerType(Qt::PreciseTimer);
  t->setInterval(kTickMs);
  QObject::connect(t, &QTimer::timeout, this, &Session::tick);
  t->start();
  setTimer(t);
}

// Net thread, one completion at a time, only while this session exists (the
// socket layer holds its token for the call).
void Session::received(const Received& result, const std::shared_ptr<SessionSocket>& task) {
  if (!task || ws() != task) return;  // a replaced or forgotten socket's loop ends here
  const std::weak_ptr<int> alive = token_;
  // Work for the main thread names the socket weakly: it only has to tell
  // whether that socket is still the current one, and must not keep it open.
  const std::weak_ptr<SessionSocket> from = task;
  const auto current = [this, from] {
    const auto t = from.lock();
    return t && ws() == t;
  };
  switch (result.kind) {
    case Received::failure:
      // The socket layer reports an end once, so the loss is reported once.
      toMain(alive, [this, from, current] {
        connectionLost(from.lock());
        after(this, kReconnectDelay, [this, current] {
          if (current()) connect();
        });
      });
      return;
    case Received::binaryFrame:
      if (Frames::isPeerPicture(result.data)) {
        peerPicture(result.data, current);
        return;
      }
      lastAudio = Clock::now();
      if (!gotAudio()) toMain(alive, [this] { markGotAudio(); });
      // Straight to the player, so a busy interface never delays the sound.
      player_->feed(result.data);
      return;
    case Received::textFrame:
      // One wake-up per batch: the main thread takes every text waiting then.
      if (inbox_->put({from, result.text})) toMain(alive, [this] { drainInbox(); });
      return;
  }
}

void Session::connectionLost(const std::shared_ptr<SessionSocket>& task) {
  if (!task || ws() != task) return;
  // A password or a refusal waits for the listener: no reconnect until a submit.
  if (gate_ && (gate_->kind == Gate::password || gate_->kind == Gate::turnedAway)) {
    setWs(nullptr);
    return;
  }
  if (!everLive_ && fails >= kFailuresBeforeGivingUp) {
    const QString host = base && !base->host().isEmpty() ? base->host() : QStringLiteral("that address");
    leave();
    setState(State::failed(unreachable(host)));
    return;
  }
  setPeers({});
  if (state_.kind == State::live && everLive_) {
    setState({State::connecting});
    player_->stop();
    const double droppedAt = Clock::now();
    dropAt = droppedAt;
    if (talking_) {
      setTalk(false);
      talkBack = true;  // the next "hello" turns talking on again
    }
    const std::weak_ptr<int> alive = alive_;
    after(this, kDropCheckDelay, [this, alive, droppedAt] {
      if (alive.lock()) dropEndCheck(droppedAt);
    });
  } else if (state_.kind != State::connecting) {
    setState({State::offline});
  }
  if (everLive_) endIfDropTooLong();
  ++fails;
  if (fails >= kFailuresBeforeRotating) rotateRelay();
}

void Session::rotateRelay() {
  if (!base) return;
  const QString host = base->host();
  if (host == endpoints_.relayHost || host == endpoints_.aliasRelayHost) {
    base->setHost(endpoints_.fallbackRelay);
  } else if (host == endpoints_.fallbackRelay) {
    base->setHost(endpoints_.relayHost);
  }
}

void Session::dropEndCheck(std::optional<double> droppedAt) {
  if (dropAt != droppedAt) return;  // a later drop, a "hello" or a join since
  if (state_.kind == State::live) return;
  endIfDropTooLong();
}

void Session::endIfDropTooLong() {
  if (!ws() || !dropAt) return;
  if (Clock::now() - *dropAt < kDropLimit) return;
  leave();
  setState(State::failed(kStreamEnded));
}

void Session::leave() {
  ++sessionSerial_;
  talkBack = false;
  // Also a start still under way: its answer finds the session ended.
  if (camOn_ || camStarting_) setCam(false);
  setCamStarting(false);
  camera_->setOnJPEG({});  // pictures still on their way go to no session
  endUploads();
  setCamNote({});
  setVideoOpen(false);  // closes the pictures
  screenRenewTimer_.stop();  // a renewal still due belongs to this session
  setScreenOK(false);
  setPeers({});
  setFull(std::nullopt);
  setHelloed(false);
  voiceLink_->stop();
  vconn = false;
  vpause = false;
  if (const auto socket = ws()) socket->close(QWebSocketProtocol::CloseCodeGoingAway);
  setWs(nullptr);
  if (timer_) timer_->stop();  // kept until the next connect replaces it
  setHearing(false);
  heardAt = Clock::kDistantPast;
  setListeners(0);
  peopleSeen = 0;  // a fall still settling must not show in the next session
  setSessStart(std::nullopt);
  setFloats({});
  setSongSec(0);
  ownSec = 0;
  ownTick.reset();
  setSongPlaying(false);
  setLevelL(0);
  setLevelR(0);
  setDbL(-90.0f);
  setDbR(-90.0f);
  sentEchoes.clear();
  setHistory({QList<float>(kHistoryLength, 0.0f), QList<float>(kHistoryLength, 0.0f)});
  setPaused(false);
  // After the pause is lifted: lifting a local pause rebuilds the playback
  // engine, which must not outlive the session.
  player_->shutdown();
  setStarted(true);
  setGate(std::nullopt);
  setStudio({});
  setMessages({});
  setUnread(0);
  setTalk(false);  // the microphone off and the encoder dropped, as the switch does
  setTypingNames({});
  clearNowPlaying();
  setState({State::idle});  // last: the join screen comes back
}

void Session::openScreen(bool keepPictures) {
  if (!base) return;
  video_->connect(socketAddress(QStringLiteral("ws3/screen"), connectionTag(), QStringLiteral("&lo=1")),
                  keepPictures);
}

void Session::renewScreen() {
  if (screenRenewTimer_.isActive()) return;  // the renewal already due covers this one
  const qint64 since = screenRenewed_.isValid() ? screenRenewed_.elapsed() : kRenewGapMs;
  if (since < kRenewGapMs) {
    screenRenewTimer_.start(int(kRenewGapMs - since));
    return;
  }
  screenRenewed_.start();
  openScreen(true);
}

void Session::setVideoOpen(bool v) {
  assign(videoOpen_, v, &Session::videoOpenChanged);
  didSetVideoOpen();
}

QObject* Session::videoObject() const { return video_.get(); }

void Session::didSetVideoOpen() {
  if (videoOpen_) {
    openScreen(false);  // a new socket, also when one is open
  } else {
    video_->stop();
  }
}
