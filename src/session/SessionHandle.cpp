// What the session does with the studio's messages: admission, "hello", the
// control messages, the keep-alive, the A/B state, other listeners' pictures and
// the first audio. Main thread, and only for the current socket; a peer picture's
// frame is handed to the decoder on the net thread, its picture applied here.
#include "session/Session.h"

#include "media/Player.h"
#include "media/StudioVideo.h"
#include "media/VoiceLink.h"
#include "platform/Form.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/WebSocketTask.h"
#include "session/Frames.h"
#include "session/ListenerMessage.h"
#include "session/StudioMessage.h"

#include <algorithm>

namespace {

// After a "hello" or an A/B switch, dropouts are not counted for this long.
constexpr double kQuietAfterSwitch = 3.0;
// The listener's own A/B pick outweighs the studio's differing echo this long.
constexpr double kOwnPickWins = 3.0;

const QString kHadPics = QStringLiteral("hadPics");
const QString kStudioName = QStringLiteral("Studio");
const QString kListener = QStringLiteral("Listener");

template <class... F>
struct Visit : F... {
  using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

}  // namespace

void Session::handle(const QString& text) {
  if (const std::optional<StudioMessage::Message> message = StudioMessage::read(text)) handle(*message);
}

void Session::handle(const StudioMessage::Message& message) {
  using namespace StudioMessage;
  std::visit(Visit{
                 [this](const Waiting&) {
                   setGate(Gate{Gate::waiting});
                   sendName();
                 },
                 [this](const TurnedAway&) { setGate(Gate{Gate::turnedAway}); },
                 [this](const Full&) { setGate(Gate{Gate::full}); },
                 [this](const Password& p) {
                   if (p.wrong) forgetCredential();
                   setGate(Gate{Gate::password, p.wrong});
                 },
                 [this](const Hello& h) { hello(h); },
                 [this](const View& v) {
                   if (v.show && screenOK_) setVideoOpen(true);
                 },
                 [this](const Muted& m) {
                   setHostMuted(m.on);
                   if (hostMuted_) setTalk(false);
                 },
                 [this](const Started& s) {
                   setStarted(s.on);
                   if (started_) {
                     autoTalk();
                   } else if (talking_) {
                     setTalk(false);
                   }
                 },
                 [this](const AB& ab) {
                   applyAB(ab);
                   quietUntil = Clock::now() + kQuietAfterSwitch;
                 },
                 [this](const Ping& p) { send(ListenerMessage::ping(p.t)); },
                 // Chat, typing, reactions and the listener count (SessionChat.cpp).
                 [this](const Chat& c) { chatReceived(c); },
                 [this](const Typing& t) { typingReceived(t); },
                 [this](const React& r) { reactReceived(r); },
                 [this](const People& p) { peopleReceived(p); },
             },
             message);
}

void Session::hello(const StudioMessage::Hello& h) {
  setGate(std::nullopt);
  fails = 0;
  setEverLive(true);
  dropAt.reset();
  const double offered = double(h.rate);  // already within the rates a player can play

  setAacOK(h.aac);
  setTalkOK(h.talk);
  vopus = h.vopus;
  vconn = h.vconn;
  vpause = h.vpause;
  applyPause();

  if (h.scam) video_->setCameraOff(!*h.scam);
  if (h.shot == false) video_->setScreen({});
  if (!h.screen) {
    video_->setCamera({});
    video_->setScreen({});
  }
  setCamAllowed(h.cam);
  if (!camAllowed_ && camOn_) setCam(false);
  if (!talkOK_ && talking_) setTalk(false);

  send(ListenerMessage::client(isMac()));
  if (h.you) myId = *h.you;

  if (vconn) {
    if (talking_) openVoiceLink();
  } else {
    voiceLink_->stop();
  }

  // Pictures: open them on the first offer of this join or a new one, close
  // them when no longer offered, and on a repeated offer renew the socket
  // without blanking what shows.
  const bool before = screenOK_;
  setScreenOK(h.screen);
  if (screenOK_ && (!before || !helloed_)) {
    setVideoOpen(true);
  } else if (!screenOK_ && videoOpen_) {
    setVideoOpen(false);
  }
  if (before && screenOK_ && videoOpen_) renewScreen();
  settings_->setBool(kHadPics, screenOK_);
  setHelloed(true);

  sendName();
  if (studio_.isEmpty()) setStudio(kStudioName);
  if (h.ab) applyAB(*h.ab);

  // Restarting discards what the ring holds: only for a new rate or a new start.
  if (offered != double(rate_) || state_.kind != State::live) {
    setRate(int(offered));
    player_->start(offered);
  }
  player_->baseTarget = latencyTarget(latency_);
  setState({State::live});
  audioWatch();  // the first "hello" registers the observers
  autoTalk();
  if (talkBack) {
    talkBack = false;
    if (talkOK_ && !hostMuted_ && !talking_) setTalk(true);
  }
  sendFormat();
  quietUntil = Clock::now() + kQuietAfterSwitch;
  dropTimes.clear();
  setupNowPlaying();
  keepScreenAwake();
}

void Session::helloReceived(const QList<StudioMessage::Hello>& run) {
  StudioMessage::Hello merged = run.last();
  if (const std::shared_ptr<SessionSocket> socket = ws(); socket && run.size() > 1) {
    // The studio can count the answers: each earlier "hello" gets what hello()
    // sends, in the same order (the pause, "client", the name, the format). A
    // flood sends the same few texts, each written once.
    const QString pause = messageText(ListenerMessage::pause(paused_));
    const QString client = messageText(ListenerMessage::client(isMac()));
    const std::optional<QString> name =
        ListenerMessage::nameWorthSending(name_) ? std::optional(messageText(ListenerMessage::name(name_))) : std::nullopt;
    const QString format[2] = {messageText(ListenerMessage::format(ListenerMessage::formatValue(quality_, false))),
                               messageText(ListenerMessage::format(ListenerMessage::formatValue(quality_, true)))};
    for (qsizetype k = 0; k + 1 < run.size(); ++k) {
      const StudioMessage::Hello& h = run[k];
      if (h.vpause) socket->sendText(pause);
      socket->sendText(client);
      if (name) socket->sendText(*name);
      socket->sendText(format[h.aac ? 1 : 0]);
    }
  }
  for (qsizetype k = run.size() - 2; k >= 0; --k) {
    const StudioMessage::Hello& h = run[k];
    // A field a "hello" leaves out keeps what an earlier one gave.
    if (!merged.scam) merged.scam = h.scam;
    if (!merged.you) merged.you = h.you;
    if (!merged.ab) merged.ab = h.ab;
    // What an earlier one ended stays ended: the screen picture cleared, the
    // pictures cleared, the camera or the microphone switched off (and a talk to
    // resume after a drop given up), also when a later one allows them again.
    if (h.shot == false) merged.shot = false;
    if (!h.screen) {
      video_->setCamera({});
      video_->setScreen({});
    }
    if (!h.cam && camOn_) setCam(false);
    if (!h.talk) {
      talkBack = false;
      if (talking_) setTalk(false);
    }
  }
  hello(merged);
}

void Session::applyAB(const StudioMessage::AB& ab) {
  setAbOn(ab.ready);
  setAbClient(ab.client);
  setAbName(ab.name);
  setAbAName(ab.aname);
  // Within a moment of the listener's own pick, a differing studio value is an
  // echo of an older state and must not flip the control back.
  if (Clock::now() - abTapped > kOwnPickWins) setAbB(ab.b);
}

void Session::tapAB(bool b) {
  setAbB(b);
  abTapped = Clock::now();
  send(ListenerMessage::ab(b));
}

void Session::peerPicture(const QByteArray& frame, std::function<bool()> current) {
  const std::optional<Frames::PeerPicture> p = Frames::parsePeerPicture(frame);
  if (!p) return;  // shorter than its name says
  peerPictures_->offer(p->id, p->name.isEmpty() ? kListener : p->name, p->jpeg, std::move(current));
}

void Session::applyPeerPictures(const std::vector<PeerPictureQueue::Picture>& pictures) {
  QMap<quint32, Peer> peers = peers_;
  bool changed = false;
  for (const PeerPictureQueue::Picture& p : pictures) {
    if (!p.current() || p.id == myId) continue;  // a replaced socket's, or the listener's own picture
    changed = true;
    if (p.image.isNull()) {
      peers.remove(p.id);
      continue;
    }
    peers.insert(p.id, Peer{p.id, p.name, p.image, Clock::now(), ++peerSerial_});
    qsizetype bytes = 0;
    for (const Peer& peer : peers) bytes += peer.image.sizeInBytes();
    while (peers.size() > kMaxPeers || bytes > kMaxPeerBytes) {
      const auto oldest = std::min_element(peers.begin(), peers.end(),
                                           [](const Peer& a, const Peer& b) { return a.serial < b.serial; });
      bytes -= oldest->image.sizeInBytes();
      peers.erase(oldest);
    }
  }
  if (changed) setPeers(peers);
}

void Session::markGotAudio() { setGotAudio(true); }
