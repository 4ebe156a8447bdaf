// The session object itself: start-up, the settings it keeps, and the side
// effects of assigning the listener's choices.
#include "session/Session.h"

#include "media/MyCamera.h"
#include "media/Player.h"
#include "media/StudioVideo.h"
#include "media/VoiceLink.h"
#include "platform/NetThread.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "session/ChatNotifier.h"
#include "session/StudioInbox.h"
#include "session/Upload.h"

#include <array>

namespace {

// Player latency target per latency choice, seconds: Auto, Low, Medium, High.
// Auto starts at Low's target; the tick derives the automatic pick.
constexpr std::array<double, 4> kLatencyTargets{0.004, 0.004, 0.01, 0.03};

// Dropouts right after the studio's transport starts or stops are not counted.
constexpr double kQuietAfterTransport = 3.0;

const QString kName = QStringLiteral("name");
const QString kMono = QStringLiteral("mono");
const QString kQuality = QStringLiteral("quality");
const QString kQualityPick = QStringLiteral("qualityPick");

}  // namespace

Session::Session()
    : Session(Endpoints::standard(), std::make_shared<Settings>(), std::make_shared<SecretStore>()) {}

Session::Session(const Endpoints& endpoints, std::shared_ptr<Settings> settings,
                 std::shared_ptr<SecretStore> secrets, QObject* parent)
    : QObject(parent),
      endpoints_(endpoints),
      settings_(std::move(settings)),
      secrets_(std::move(secrets)),
      history_{QList<float>(kHistoryLength, 0.0f), QList<float>(kHistoryLength, 0.0f)},
      peersModel_(new KeyedList<Peer>(this)),
      messagesModel_(new KeyedList<Msg>(this)),
      floatsModel_(new KeyedList<Float_>(this)),
      peerPictures_(std::make_unique<PeerPictureQueue>(
          this, [this](std::vector<PeerPictureQueue::Picture> p) { applyPeerPictures(p); })),
      player_(std::make_unique<Player>()),
      voiceLink_(std::make_shared<VoiceLink>()),
      video_(std::make_shared<StudioVideo>()),
      camera_(std::make_shared<MyCamera>()),
      inbox_(std::make_unique<StudioInbox>()) {
  lastAudio = Clock::now();
  for (QTimer* t : {&typingTimer_, &floatTimer_, &settleTimer_}) {
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
  }
  QObject::connect(&typingTimer_, &QTimer::timeout, this, &Session::pruneTyping);
  QObject::connect(&floatTimer_, &QTimer::timeout, this, &Session::floatsDue);
  QObject::connect(&settleTimer_, &QTimer::timeout, this, &Session::fallsDue);
  screenRenewTimer_.setSingleShot(true);
  QObject::connect(&screenRenewTimer_, &QTimer::timeout, this, [this] {
    if (screenOK_ && videoOpen_) renewScreen();  // unless closed or left meanwhile
  });
  mono_ = settings_->boolean(kMono, false);
  name_ = settings_->string(kName);
  // None of the media objects starts anything here: no engine, socket or capture.
  player_->mono = mono_;
  setQuality(startQuality(*settings_));
}

Session::~Session() {
  // The capture thread's talk handler uses this object too: end it first.
  player_->stopMic();
  // The net thread's callbacks use this object (the receive loop feeds the
  // player): stop new ones, then wait for one that may be running.
  alive_.reset();
  // A camera picture being sent right now finishes before the net thread is
  // waited for; later ones see the session gone.
  camera_->sync();
  NetThread::sync();
}

// The listener's own last pick wins; an older "quality" of "f32" is read as "s24"
// (a "qualityPick" of "f32" is the listener's explicit choice and stays).
QString Session::startQuality(const Settings& settings) {
  if (settings.contains(kQualityPick)) return settings.string(kQualityPick);
  if (settings.contains(kQuality)) {
    const QString q = settings.string(kQuality);
    return q == QLatin1String("f32") ? QStringLiteral("s24") : q;
  }
  return QStringLiteral("s24");
}

void Session::pickQuality(const QString& q) {
  setQuality(q);
  settings_->setString(kQualityPick, q);
}

// ---- assignments with side effects ----

void Session::setLatency(int v) {
  assign(latency_, v, &Session::latencyChanged);
  didSetLatency();
}

double Session::latencyTarget(int latency) {
  // Only the join and the picker write it, with 0…3; anything else keeps Auto's target.
  const bool known = latency >= 0 && latency < int(kLatencyTargets.size());
  return kLatencyTargets[known ? size_t(latency) : 0];
}

void Session::didSetLatency() { player_->baseTarget = latencyTarget(latency_); }

void Session::setQuality(const QString& v) {
  assign(quality_, v, &Session::qualityChanged);
  didSetQuality();
}

void Session::didSetQuality() {
  sendFormat();
  settings_->setString(kQuality, quality_);
}

void Session::setMono(bool v) {
  assign(mono_, v, &Session::monoChanged);
  didSetMono();
}

void Session::didSetMono() {
  player_->mono = mono_;
  settings_->setBool(kMono, mono_);
}

void Session::setSongPlaying(bool v) {
  const bool before = songPlaying_;
  assign(songPlaying_, v, &Session::songPlayingChanged);
  didSetSongPlaying(before);
}

void Session::didSetSongPlaying(bool before) {
  if (before != songPlaying_) quietUntil = Clock::now() + kQuietAfterTransport;
}

void Session::setName(const QString& v) {
  assign(name_, v, &Session::nameChanged);
  didSetName();
}

void Session::didSetName() {
  settings_->setString(kName, name_);  // exactly as typed, not trimmed
  sendName();
}

// ---- tracked values without their own equality ----

void Session::setMyPreview(const QImage& v) {
  const bool same = myPreview_.cacheKey() == v.cacheKey();
  myPreview_ = v;
  if (!same) emit myPreviewChanged();
}

void Session::setPeers(const QMap<quint32, Peer>& v) {
  peers_ = v;
  peersModel_->assign(v.values());  // ascending id
  emit peersChanged();
}

void Session::setMessages(const QList<Msg>& v) {
  messagesModel_->assign(v);
  emit messagesChanged();
}

void Session::appendMessages(const QList<Msg>& lines) {
  messagesModel_->append(lines, kMessagesCap);
  emit messagesChanged();
}

void Session::setFloats(const QList<Float_>& v) {
  floatsModel_->assign(v);
  emit floatsChanged();
}

void Session::setGotAudio(bool v) {
  if (gotAudio_.exchange(v) != v) emit gotAudioChanged();
}

// ---- views' forms of the structured values ----

QVariantMap Session::gateMap() const {
  if (!gate_) return {};
  static const char* const kinds[] = {"password", "waiting", "turnedAway", "full"};
  return {{QStringLiteral("kind"), QString::fromLatin1(kinds[gate_->kind])},
          {QStringLiteral("wrong"), gate_->wrong}};
}

QVariantList Session::historyList() const {
  QVariantList rows;
  for (const QList<float>& row : history_) {
    QVariantList r;
    for (float v : row) r.append(v);
    rows.append(QVariant(r));
  }
  return rows;
}

QVariantMap Session::typingNamesMap() const {
  QVariantMap m;
  for (auto it = typingNames_.cbegin(); it != typingNames_.cend(); ++it) m.insert(it.key(), it.value());
  return m;
}
