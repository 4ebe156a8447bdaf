#pragma once

#include "media/Flag.h"
#include "media/PeerPictureQueue.h"
#include "platform/Clock.h"
#include "session/Endpoints.h"
#include "session/KeyedList.h"
#include "session/SessionTypes.h"
#include "session/StudioMessage.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Player;
class OpusTalk;
class VoiceLink;
class StudioVideo;
class MyCamera;
class WebSocketTask;
class Settings;
class SecretStore;
class SerialQueue;
class StudioInbox;
class ChatNotifier;
struct StatusReply;
struct DropItem;
struct Upload;
namespace StudioMessage {
struct Hello;
struct AB;
struct Chat;
struct ChatFile;
struct Typing;
struct React;
struct People;
}

// The one observable model: everything the screens show of a session and
// everything the session logic remembers between events. Views read its
// properties, assign the listener's choices and call its operations, all on the
// main thread.
//
// Assignment rule of the tracked properties: an equal value is stored without a
// change signal, a different one emits it; `peers`, `messages` and `floats` emit on
// every assignment. The side effects of `latency`, `quality`, `mono`,
// `songPlaying`, `name`, `videoOpen`, `chatOpen` and `paused` run on every
// assignment, equal or not, after the value is stored (didSet…()).
//
// The operations are split across files by concern: SessionModel.cpp (this
// object, settings, the assignment side effects), SessionFinding.cpp (join, open,
// credentials, the status look-ups), SessionMessages.cpp (what the listener sends),
// SessionConnection.cpp (the session socket), and the files of the later concerns.
class Session final : public QObject {
  Q_OBJECT
  // The connection state: its kind, and the sentence of an error.
  Q_PROPERTY(StateKind state READ stateKind NOTIFY stateChanged)
  Q_PROPERTY(QString stateSentence READ stateSentence NOTIFY stateChanged)
  // {} while admitted, else {"kind": "password"|"waiting"|"turnedAway"|"full", "wrong": bool}.
  Q_PROPERTY(QVariantMap gate READ gateMap NOTIFY gateChanged)
  // Two rows of recent levels, left then right, newest first.
  Q_PROPERTY(QVariantList history READ historyList NOTIFY historyChanged)
  Q_PROPERTY(QImage myPreview READ myPreview NOTIFY myPreviewChanged)
  // The own camera, for the camera-switch controls (flip()).
  Q_PROPERTY(QObject* camera READ cameraObject CONSTANT)
  Q_PROPERTY(KeyedListModel* peers READ peersModel NOTIFY peersChanged)
  Q_PROPERTY(KeyedListModel* messages READ messagesModel NOTIFY messagesChanged)
  Q_PROPERTY(KeyedListModel* floats READ floatsModel NOTIFY floatsChanged)
  // Seconds since 1970, or undefined when unknown.
  Q_PROPERTY(QVariant sessStart READ sessStartValue NOTIFY sessStartChanged)
  // The full-screen picture's id ("s", "c", "m", "p<id>"), "" for none.
  Q_PROPERTY(QString full READ fullId WRITE setFullId NOTIFY fullChanged)
  // Name → seconds since 1970 of the last typing notice.
  Q_PROPERTY(QVariantMap typingNames READ typingNamesMap NOTIFY typingNamesChanged)
  Q_PROPERTY(QObject* timer READ timer NOTIFY timerChanged)
  Q_PROPERTY(bool gotAudio READ gotAudio NOTIFY gotAudioChanged)
  Q_PROPERTY(QString studio READ studio WRITE setStudio NOTIFY studioChanged)
  Q_PROPERTY(int rate READ rate WRITE setRate NOTIFY rateChanged)
  Q_PROPERTY(int listeners READ listeners WRITE setListeners NOTIFY listenersChanged)
  Q_PROPERTY(bool started READ started WRITE setStarted NOTIFY startedChanged)
  Q_PROPERTY(bool abOn READ abOn WRITE setAbOn NOTIFY abOnChanged)
  Q_PROPERTY(bool abB READ abB WRITE setAbB NOTIFY abBChanged)
  Q_PROPERTY(bool abClient READ abClient WRITE setAbClient NOTIFY abClientChanged)
  Q_PROPERTY(QString abName READ abName WRITE setAbName NOTIFY abNameChanged)
  Q_PROPERTY(QString abAName READ abAName WRITE setAbAName NOTIFY abANameChanged)
  Q_PROPERTY(bool aacOK READ aacOK WRITE setAacOK NOTIFY aacOKChanged)
  Q_PROPERTY(int latency READ latency WRITE setLatency NOTIFY latencyChanged)
  Q_PROPERTY(QString quality READ quality WRITE setQuality NOTIFY qualityChanged)
  Q_PROPERTY(bool mono READ mono WRITE setMono NOTIFY monoChanged)
  Q_PROPERTY(float levelL READ levelL WRITE setLevelL NOTIFY levelLChanged)
  Q_PROPERTY(float levelR READ levelR WRITE setLevelR NOTIFY levelRChanged)
  Q_PROPERTY(float dbL READ dbL WRITE setDbL NOTIFY dbLChanged)
  Q_PROPERTY(float dbR READ dbR WRITE setDbR NOTIFY dbRChanged)
  Q_PROPERTY(double songSec READ songSec WRITE setSongSec NOTIFY songSecChanged)
  Q_PROPERTY(bool hearing READ hearing WRITE setHearing NOTIFY hearingChanged)
  Q_PROPERTY(bool songPlaying READ songPlaying WRITE setSongPlaying NOTIFY songPlayingChanged)
  Q_PROPERTY(bool unstable READ unstable WRITE setUnstable NOTIFY unstableChanged)
  Q_PROPERTY(bool sending READ sending WRITE setSending NOTIFY sendingChanged)
  Q_PROPERTY(bool talkOK READ talkOK WRITE setTalkOK NOTIFY talkOKChanged)
  Q_PROPERTY(bool talking READ talking WRITE setTalking NOTIFY talkingChanged)
  Q_PROPERTY(bool screenOK READ screenOK WRITE setScreenOK NOTIFY screenOKChanged)
  Q_PROPERTY(bool helloed READ helloed WRITE setHelloed NOTIFY helloedChanged)
  Q_PROPERTY(bool videoOpen READ videoOpen WRITE setVideoOpen NOTIFY videoOpenChanged)
  Q_PROPERTY(bool camOn READ camOn WRITE setCamOn NOTIFY camOnChanged)
  Q_PROPERTY(bool camStarting READ camStarting WRITE setCamStarting NOTIFY camStartingChanged)
  Q_PROPERTY(bool camAllowed READ camAllowed WRITE setCamAllowed NOTIFY camAllowedChanged)
  Q_PROPERTY(QString camNote READ camNote WRITE setCamNote NOTIFY camNoteChanged)
  Q_PROPERTY(int camFlips READ camFlips WRITE setCamFlips NOTIFY camFlipsChanged)
  Q_PROPERTY(float micLevel READ micLevel WRITE setMicLevel NOTIFY micLevelChanged)
  Q_PROPERTY(bool hostMuted READ hostMuted WRITE setHostMuted NOTIFY hostMutedChanged)
  Q_PROPERTY(bool micDenied READ micDenied WRITE setMicDenied NOTIFY micDeniedChanged)
  Q_PROPERTY(QString autoPick READ autoPick WRITE setAutoPick NOTIFY autoPickChanged)
  Q_PROPERTY(int delayMs READ delayMs WRITE setDelayMs NOTIFY delayMsChanged)
  Q_PROPERTY(int unread READ unread WRITE setUnread NOTIFY unreadChanged)
  Q_PROPERTY(bool chatOpen READ chatOpen WRITE setChatOpen NOTIFY chatOpenChanged)
  // Who is typing, for the chat sheet ("" when nobody).
  Q_PROPERTY(QString typingLine READ typingLine NOTIFY typingNamesChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(bool everLive READ everLive WRITE setEverLive NOTIFY everLiveChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QString statusName READ statusName WRITE setStatusName NOTIFY statusNameChanged)
  Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
  Q_PROPERTY(QString meetingCode READ meetingCode WRITE setMeetingCode NOTIFY meetingCodeChanged)
  // ---- Pictures, for the picture views ----
  // The studio's pictures (`StudioVideo`: screen, camera, note), made once.
  Q_PROPERTY(QObject* video READ videoObject CONSTANT)

public:
  using State = SessionState;
  using Gate = SessionGate;
  using Msg = SessionMsg;
  using Peer = SessionPeer;
  using Float_ = SessionFloat;
  using SessionSocket = WebSocketTask;  // the main socket of a session

  // Entries per row of the level history: about 1.9 s at 30 ticks a second.
  static constexpr int kHistoryLength = 56;
  // The chat keeps its newest lines, more than anyone scrolls back through; older
  // ones go, so a flood of lines cannot grow the list (or the view) without end.
  static constexpr qsizetype kMessagesCap = 2000;
  // Rising bubbles at once: more could not be told apart on any screen.
  static constexpr qsizetype kFloatsCap = 50;
  // Names typing at once: beyond a handful the line only counts them, and a
  // flood of names must not make every prune and count long.
  static constexpr qsizetype kTypingNamesCap = 200;

  enum StateKind {
    Error = SessionState::error,
    Idle = SessionState::idle,
    Finding = SessionState::finding,
    Offline = SessionState::offline,
    Connecting = SessionState::connecting,
    Live = SessionState::live,
  };
  Q_ENUM(StateKind)

  // The app's session: the standard endpoints, settings store and secret store.
  Session();
  // A session against other endpoints and stores (tests).
  Session(const Endpoints& endpoints, std::shared_ptr<Settings> settings,
          std::shared_ptr<SecretStore> secrets, QObject* parent = nullptr);
  ~Session() override;

  const Endpoints& endpoints() const { return endpoints_; }
  Settings& settings() const { return *settings_; }

  // ---- Tracked properties (assignment rule above) ----
  State state() const { return state_; }
  void setState(const State& v) { assign(state_, v, &Session::stateChanged); }
  StateKind stateKind() const { return StateKind(state_.kind); }
  QString stateSentence() const { return state_.sentence; }

  std::optional<Gate> gate() const { return gate_; }
  void setGate(const std::optional<Gate>& v) { assign(gate_, v, &Session::gateChanged); }
  QVariantMap gateMap() const;

  const QList<QList<float>>& history() const { return history_; }
  void setHistory(const QList<QList<float>>& v) { assign(history_, v, &Session::historyChanged); }
  QVariantList historyList() const;

  QImage myPreview() const { return myPreview_; }
  // Pictures compare by identity (the same image object), not pixel by pixel.
  void setMyPreview(const QImage& v);

  // Other listeners' camera pictures by listener id, shown by ascending id.
  const QMap<quint32, Peer>& peers() const { return peers_; }
  void setPeers(const QMap<quint32, Peer>& v);
  KeyedListModel* peersModel() const { return peersModel_; }

  const QList<Msg>& messages() const { return messagesModel_->items(); }
  void setMessages(const QList<Msg>& v);
  // Appends lines in place (an in-place change notifies too), keeping the newest
  // kMessagesCap.
  void appendMessages(const QList<Msg>& lines);
  KeyedListModel* messagesModel() const { return messagesModel_; }

  const QList<Float_>& floats() const { return floatsModel_->items(); }
  void setFloats(const QList<Float_>& v);
  KeyedListModel* floatsModel() const { return floatsModel_; }

  std::optional<double> sessStart() const { return sessStart_; }
  void setSessStart(const std::optional<double>& v) { assign(sessStart_, v, &Session::sessStartChanged); }
  QVariant sessStartValue() const { return sessStart_ ? QVariant(*sessStart_) : QVariant(); }

  std::optional<PicID> full() const { return full_; }
  void setFull(const std::optional<PicID>& v) { assign(full_, v, &Session::fullChanged); }
  QString fullId() const { return full_ ? full_->id() : QString(); }
  void setFullId(const QString& id) { setFull(PicID::fromId(id)); }

  const QMap<QString, double>& typingNames() const { return typingNames_; }
  void setTypingNames(const QMap<QString, double>& v) { assign(typingNames_, v, &Session::typingNamesChanged); }
  QVariantMap typingNamesMap() const;

  QTimer* timer() const { return timer_; }
  void setTimer(QTimer* v) { assign(timer_, QPointer<QTimer>(v), &Session::timerChanged); }

  // Read on the net thread by the receive loop, hence atomic.
  bool gotAudio() const { return gotAudio_.load(); }
  void setGotAudio(bool v);

  QString studio() const { return studio_; }
  void setStudio(const QString& v) { assign(studio_, v, &Session::studioChanged); }
  int rate() const { return rate_; }
  void setRate(int v) { assign(rate_, v, &Session::rateChanged); }
  int listeners() const { return listeners_; }
  void setListeners(int v) { assign(listeners_, v, &Session::listenersChanged); }
  bool started() const { return started_; }
  void setStarted(bool v) { assign(started_, v, &Session::startedChanged); }
  bool abOn() const { return abOn_; }
  void setAbOn(bool v) { assign(abOn_, v, &Session::abOnChanged); }
  bool abB() const { return abB_; }
  void setAbB(bool v) { assign(abB_, v, &Session::abBChanged); }
  bool abClient() const { return abClient_; }
  void setAbClient(bool v) { assign(abClient_, v, &Session::abClientChanged); }
  QString abName() const { return abName_; }
  void setAbName(const QString& v) { assign(abName_, v, &Session::abNameChanged); }
  QString abAName() const { return abAName_; }
  void setAbAName(const QString& v) { assign(abAName_, v, &Session::abANameChanged); }
  bool aacOK() const { return aacOK_; }
  void setAacOK(bool v) { assign(aacOK_, v, &Session::aacOKChanged); }
  int latency() const { return latency_; }
  void setLatency(int v);
  QString quality() const { return quality_; }
  void setQuality(const QString& v);
  bool mono() const { return mono_; }
  void setMono(bool v);
  float levelL() const { return levelL_; }
  void setLevelL(float v) { assign(levelL_, v, &Session::levelLChanged); }
  float levelR() const { return levelR_; }
  void setLevelR(float v) { assign(levelR_, v, &Session::levelRChanged); }
  float dbL() const { return dbL_; }
  void setDbL(float v) { assign(dbL_, v, &Session::dbLChanged); }
  float dbR() const { return dbR_; }
  void setDbR(float v) { assign(dbR_, v, &Session::dbRChanged); }
  double songSec() const { return songSec_; }
  void setSongSec(double v) { assign(songSec_, v, &Session::songSecChanged); }
  bool hearing() const { return hearing_; }
  void setHearing(bool v) { assign(hearing_, v, &Session::hearingChanged); }
  bool songPlaying() const { return songPlaying_; }
  void setSongPlaying(bool v);
  bool unstable() const { return unstable_; }
  void setUnstable(bool v) { assign(unstable_, v, &Session::unstableChanged); }
  bool sending() const { return sending_; }
  void setSending(bool v) { assign(sending_, v, &Session::sendingChanged); }
  bool talkOK() const { return talkOK_; }
  void setTalkOK(bool v) { assign(talkOK_, v, &Session::talkOKChanged); }
  bool talking() const { return talking_; }
  void setTalking(bool v) {
    talkingNow = v;
    assign(talking_, v, &Session::talkingChanged);
  }
  bool screenOK() const { return screenOK_; }
  void setScreenOK(bool v) { assign(screenOK_, v, &Session::screenOKChanged); }
  bool helloed() const { return helloed_; }
  void setHelloed(bool v) { assign(helloed_, v, &Session::helloedChanged); }
  bool videoOpen() const { return videoOpen_; }
  void setVideoOpen(bool v);  // with its side effect, didSetVideoOpen()
  bool camOn() const { return camOn_; }
  void setCamOn(bool v) { assign(camOn_, v, &Session::camOnChanged); }
  bool camStarting() const { return camStarting_; }
  void setCamStarting(bool v) { assign(camStarting_, v, &Session::camStartingChanged); }
  bool camAllowed() const { return camAllowed_; }
  void setCamAllowed(bool v) { assign(camAllowed_, v, &Session::camAllowedChanged); }
  QString camNote() const { return camNote_; }
  void setCamNote(const QString& v) { assign(camNote_, v, &Session::camNoteChanged); }
  int camFlips() const { return camFlips_; }
  void setCamFlips(int v) { assign(camFlips_, v, &Session::camFlipsChanged); }
  float micLevel() const { return micLevel_; }
  void setMicLevel(float v) { assign(micLevel_, v, &Session::micLevelChanged); }
  bool hostMuted() const { return hostMuted_; }
  void setHostMuted(bool v) { assign(hostMuted_, v, &Session::hostMutedChanged); }
  bool micDenied() const { return micDenied_; }
  void setMicDenied(bool v) { assign(micDenied_, v, &Session::micDeniedChanged); }
  QString autoPick() const { return autoPick_; }
  void setAutoPick(const QString& v) { assign(autoPick_, v, &Session::autoPickChanged); }
  int delayMs() const { return delayMs_; }
  void setDelayMs(int v) { assign(delayMs_, v, &Session::delayMsChanged); }
  int unread() const { return unread_; }
  void setUnread(int v) { assign(unread_, v, &Session::unreadChanged); }
  bool chatOpen() const { return chatOpen_; }
  void setChatOpen(bool v);  // with its side effect, didSetChatOpen()
  QString name() const { return name_; }
  void setName(const QString& v);
  bool everLive() const { return everLive_; }
  void setEverLive(bool v) { assign(everLive_, v, &Session::everLiveChanged); }
  QString query() const { return query_; }
  void setQuery(const QString& v) { assign(query_, v, &Session::queryChanged); }
  QString statusName() const { return statusName_; }
  void setStatusName(const QString& v) { assign(statusName_, v, &Session::statusNameChanged); }
  bool paused() const { return paused_; }
  void setPaused(bool v);  // with its side effect, didSetPaused()
  QString meetingCode() const { return meetingCode_; }
  void setMeetingCode(const QString& v) { assign(meetingCode_, v, &Session::meetingCodeChanged); }

  // ---- Plain stored values (no view observes them) ----
  int peopleSeen = 0;
  double heardAt = Clock::kDistantPast;
  double quietUntil = Clock::kDistantPast;
  int lastDrops = 0;
  QList<double> dropTimes;
  Flag camSending;  // a camera frame is on its way and unanswered
  double camSentAt = Clock::kDistantPast;
  std::atomic<bool> vopus{false};  // read on the capture thread by the talk sender
  // The talk encoder while talking: made on the capture thread, dropped on the
  // main thread, so always read and written with std::atomic_load/store.
  std::shared_ptr<OpusTalk> opus;
  std::atomic<double> camTrip{0};  // written on the net thread, read on the "cam" queue
  std::atomic<bool> vconn{false};  // read on the capture thread by the talk sender
  QString mainV;
  Flag sendPaused;  // camera frames are held back while the app is inactive
  bool camPausedByLeaving = false;
  quint32 myId = 4294967295u;  // unassigned until a "hello" names it
  double lastReact = Clock::kDistantPast;
  double lastTypingSent = Clock::kDistantPast;
  float agcGain = 4.0f;
  float agcEnv = 0.1f;
  float gateFloor = 0.01f;
  // The current session socket; read on the net thread by the receive loop and
  // on the capture threads by the talk and camera senders.
  std::shared_ptr<SessionSocket> ws() const { return std::atomic_load(&ws_); }
  void setWs(std::shared_ptr<SessionSocket> socket) { std::atomic_store(&ws_, std::move(socket)); }
  int fails = 0;
  std::optional<QUrl> base;  // path ends with "/"
  float holdL = -90.0f;
  float holdR = -90.0f;
  std::optional<double> dropAt;
  std::atomic<double> lastAudio;  // written on the net thread by the receive loop
  QStringList mySaid;
  QStringList sentEchoes;
  bool interruptPaused = false;
  bool vpause = false;
  QList<QUrl> dropQueue;
  double abTapped = Clock::kDistantPast;
  double lastLookup = Clock::kDistantPast;
  bool autoTalkDone = false;
  double ownSec = 0;
  std::optional<double> ownTick;
  bool talkBack = false;
  bool micOffAtJoin = false;
  bool micWasOn = false;

  // The media objects, made by the constructor and kept for the session's life.
  Player& player() const { return *player_; }
  VoiceLink* voiceLink() const { return voiceLink_.get(); }
  StudioVideo* video() const { return video_.get(); }
  QObject* videoObject() const;
  QObject* cameraObject() const;
  MyCamera* camera() const { return camera_.get(); }

  // The application and audio observers, made on first read (life cycle).
  QList<QMetaObject::Connection>& audioWatch();

  // ---- Settings and choices ----
  // The listener's quality choice: "f32", "s24", "s16" or "aac".
  Q_INVOKABLE void pickQuality(const QString& q);

  // ---- Finding a session ----
  Q_INVOKABLE void join(const QString& text, bool fromQR);
  void open(const QString& link);
  Q_INVOKABLE void submitPassword(const QString& password);
  void lookupStatus();  // the re-lookup while a named session reconnects
  // The credential of a secret, with the salt of the setting "accessSalt".
  QString accessHash(const QString& secret) const;
  QString pkKey() const;    // the credential's key for the current base
  QString pkParam() const;  // "&pk=" and the stored credential, or ""
  // The credential of the current base, kept here and in the secret store.
  void keepCredential(const QString& hash);
  // The "password" gate said the credential was wrong: it goes from both.
  void forgetCredential();

  // Operations that views call are Q_INVOKABLE once they are defined.

  // ---- Relay connection (connection concern) ----
  void connect();
  // One completed receive of the session socket: a text, a binary frame, or the
  // failure that ends the socket's receive loop.
  struct Received {
    enum Kind { textFrame, binaryFrame, failure } kind = failure;
    QString text;
    QByteArray data;
  };
  void received(const Received& result, const std::shared_ptr<SessionSocket>& task);  // net thread
  void connectionLost(const std::shared_ptr<SessionSocket>& task);
  void dropEndCheck(std::optional<double> droppedAt);
  void endIfDropTooLong();
  Q_INVOKABLE void leave();
  void openScreen(bool keepPictures);
  // A repeated "hello" renews the pictures socket keeping the pictures; renewals
  // come at most once a second, a later request at the end of that second.
  void renewScreen();
  // The socket address for `path` under the base: the scheme mapped, the query,
  // "v=" and the tag, `extra`, then the credential.
  QUrl socketAddress(const QString& path, const QString& tag, const QString& extra = {}) const;

  // ---- Session tick ----
  void tick();

  // ---- Messages to the studio ----
  void send(const QJsonObject& message);
  static QString messageText(const QJsonObject& message);  // as send() writes it
  void sendFormat();
  void sendName();

  // ---- Studio message handling ----
  void handle(const QString& text);
  void handle(const StudioMessage::Message& message);
  // The texts that came in since the last drain, in order; runs of messages where
  // only the newest counts are handled once (SessionInbox.cpp).
  void drainInbox();
  // Any thread: hands the frame's picture to the decoder; it reaches `peers` on the
  // main thread while `current()` (asked there) holds.
  void peerPicture(const QByteArray& frame, std::function<bool()> current);
  // At most this many other listeners' pictures are kept, of at most this many bytes
  // together (64 of a camera's 320 x 240, 36 of the largest): the least recently
  // updated goes.
  static constexpr int kMaxPeers = 64;
  static constexpr qsizetype kMaxPeerBytes = 32 * 1024 * 1024;
  void markGotAudio();
  void applyPeerPictures(const std::vector<PeerPictureQueue::Picture>& pictures);
  void applyAB(const StudioMessage::AB& ab);
  Q_INVOKABLE void tapAB(bool b);
  void hello(const StudioMessage::Hello& h);
  // "hello"s that arrived together: each answered, the session left as if they
  // had been handled one by one, the steps run once.
  void helloReceived(const QList<StudioMessage::Hello>& run);

  // ---- Chat, typing, reactions and listener count ----
  Q_INVOKABLE void sendChat(const QString& text);
  Q_INVOKABLE void typingChanged(const QString& text);
  QString typingLine() const;
  Q_INVOKABLE void react(const QString& e);
  static QString reactionLabel(const QString& e);
  void pruneTyping();
  void removeFloat(const QUuid& id);
  void settleListeners(int count);
  // The studio's "chat", "typing", "react" and "people" messages.
  void chatReceived(const StudioMessage::Chat& c);
  // Lines that arrived together: appended at once, with one sound in front, and
  // in the background a notification each (within the notifier's bounds).
  void chatReceived(const QList<StudioMessage::Chat>& run);
  // Typing notices that arrived together: the names enter at once.
  void typingReceived(const QList<StudioMessage::Typing>& run);
  void typingReceived(const StudioMessage::Typing& t);
  void reactReceived(const StudioMessage::React& r);
  // Reactions that arrived together, followed by `later` more in the same batch:
  // only the bubbles the cap keeps are made, and their chat lines enter at once.
  void reactReceived(const QList<StudioMessage::React>& run, qsizetype later = 0);
  void peopleReceived(const StudioMessage::People& p);
  // Where a file posted in the chat downloads from; none without a session base.
  std::optional<QUrl> fileAddress(const StudioMessage::ChatFile& file, const QString& name) const;

  // ---- Talk-back ----
  Q_INVOKABLE void setTalk(bool on);
  void autoTalk();
  void openVoiceLink();
  void micPermission(bool granted);
  void startMic();
  void micFrame(const float* samples, int count, double rate);  // capture thread

  // ---- Own camera ----
  Q_INVOKABLE void setCam(bool on);
  // The answer to a start made while `sessionSerial_` was `serial`.
  void camStarted(bool ok, quint64 serial);
  void sendCamFrame(const QByteArray& jpeg);  // "cam" queue
  // The picture's send completion and the answer of the ping after it (net thread).
  void camFrameSent(const std::shared_ptr<SessionSocket>& task, bool ok, double sentAt);
  void camPong(double sentAt);

  // ---- File drop and upload ----
  // Uploads one local file on a socket of its own, shown as the listener's own line.
  Q_INVOKABLE void sendFile(const QUrl& file);
  // Whether the drop is taken; its items are copied and queued for sending.
  bool handleDrop(const QList<DropItem>& items);
  // The screen's drop: a list of {"url"} or {"data", "type"} maps, each with an optional "name".
  Q_INVOKABLE bool handleDrop(const QVariantList& items);
  void drainDropQueue();
  // The drop thread: copies one item's file (none: the item gave no file) and queues the copy.
  void copyDropped(const std::optional<QUrl>& file, const DropItem& item, quint64 serial);
  // Net thread: one reply (or the failure) of an upload's socket, and its next chunk.
  void uploadReply(Upload& up, const Received& result);
  void sendNextChunk(Upload& up);
  void uploadProgress(const QUuid& line, qint64 size, qint64 got);
  void finishUpload(const QUuid& line, const QString& note);
  // Leaving: the running upload stops (its socket closes) and nothing waiting is sent.
  void endUploads();

  // ---- Pause, now playing and life cycle ----
  void applyPause();
  void setupNowPlaying();
  bool inSession() const;  // connecting, live or offline: a session runs
  bool remotePause();
  bool remotePlay();
  bool remoteToggle();
  void watchAudio();
  void onInterruption(bool began);
  void onResignActive();
  void onBackground();
  void onBecomeActive();
  void onRouteChange();
  void onMediaReset();
  // The now-playing playback rate follows `paused`, when information is set.
  void nowPlayingPaused();
  // Leaving: no now-playing information, and the screen may sleep again.
  void clearNowPlaying();
  // While a session runs the screen stays awake.
  void keepScreenAwake();
  bool remoteCommandsSet = false;  // the remote command targets are added once

signals:
  void stateChanged();
  void gateChanged();
  void historyChanged();
  void myPreviewChanged();
  void peersChanged();
  void messagesChanged();
  void floatsChanged();
  void sessStartChanged();
  void fullChanged();
  void typingNamesChanged();
  void timerChanged();
  void gotAudioChanged();
  void studioChanged();
  void rateChanged();
  void listenersChanged();
  void startedChanged();
  void abOnChanged();
  void abBChanged();
  void abClientChanged();
  void abNameChanged();
  void abANameChanged();
  void aacOKChanged();
  void latencyChanged();
  void qualityChanged();
  void monoChanged();
  void levelLChanged();
  void levelRChanged();
  void dbLChanged();
  void dbRChanged();
  void songSecChanged();
  void hearingChanged();
  void songPlayingChanged();
  void unstableChanged();
  void sendingChanged();
  void talkOKChanged();
  void talkingChanged();
  void screenOKChanged();
  void helloedChanged();
  void videoOpenChanged();
  void camOnChanged();
  void camStartingChanged();
  void camAllowedChanged();
  void camNoteChanged();
  void camFlipsChanged();
  void micLevelChanged();
  void hostMutedChanged();
  void micDeniedChanged();
  void autoPickChanged();
  void delayMsChanged();
  void unreadChanged();
  void chatOpenChanged();
  void nameChanged();
  void everLiveChanged();
  void queryChanged();
  void statusNameChanged();
  void pausedChanged();
  void meetingCodeChanged();

private:
  // Stores v; emits `changed` only when it differs from the stored value.
  template <class T, class Signal>
  bool assign(T& slot, const T& v, Signal changed) {
    if (slot == v) {
      slot = v;
      return false;
    }
    slot = v;
    emit(this->*changed)();
    return true;
  }

  // The relay rotation after repeated failures: the relay host (or its alias)
  // and the fallback take turns in `base`; other hosts stay.
  void rotateRelay();
  // The player's latency target for a latency choice, seconds.
  static double latencyTarget(int latency);

  // Side effects of assignment, run on every assignment.
  void didSetLatency();
  void didSetQuality();
  void didSetMono();
  void didSetSongPlaying(bool before);
  void didSetName();
  void didSetVideoOpen();
  void didSetChatOpen();
  void didSetPaused();

  // The join's look-up and the re-lookup answers.
  void findReply(const std::optional<StatusReply>& reply, const QString& name, quint64 join,
                 const std::weak_ptr<int>& alive);
  void findResult(const std::optional<StatusReply>& reply, const QString& name, quint64 join);
  void statusReply(const std::optional<StatusReply>& reply, const std::optional<QUrl>& lookedUpBase, quint64 join,
                   const std::weak_ptr<int>& alive);
  void statusEnded(const std::optional<QUrl>& lookedUpBase, quint64 join);
  void followLink(const QString& url, const std::optional<QUrl>& lookedUpBase, quint64 join);
  bool stillWaitingFor(const std::optional<QUrl>& lookedUpBase, quint64 join) const;
  void startLookup(const QString& name, std::function<void(std::optional<StatusReply>)> done);
  // From the net thread: `work` runs on the main thread if the session still exists.
  static void toMain(const std::weak_ptr<int>& alive, std::function<void()> work);
  static QString startQuality(const Settings& settings);

  Endpoints endpoints_;
  std::shared_ptr<Settings> settings_;
  std::shared_ptr<SecretStore> secrets_;
  // Held weakly by every callback of the net thread: gone with the session. A
  // callback copies it while still on the main thread, never reads it later.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // A weak copy made once, for the net thread's receive loop, which must not read
  // `alive_` while the destructor may be resetting it.
  const std::weak_ptr<int> token_{alive_};
  // Each join is numbered; a look-up answer acts only for the join that asked.
  quint64 joinSerial_ = 0;
  // Each leave ends a session: work it began that answers later (a camera start,
  // a dropped item's copy) acts only while its number is still the current one.
  quint64 sessionSerial_ = 0;
  // The credential read from the secret store when a link opens (under
  // `credentialKey_`), or written or removed since. Socket addresses take it from
  // here: a store that answers late must not hold up a connect. Each open's read is
  // numbered, and only the newest one's answer connects.
  std::optional<QString> credential_;
  QString credentialKey_;
  quint64 credentialRead_ = 0;
  bool credentialForgotten_ = false;  // a removal was asked for since the link opened

  State state_;
  std::optional<Gate> gate_;
  QList<QList<float>> history_;
  QImage myPreview_;
  QMap<quint32, Peer> peers_;
  quint64 peerSerial_ = 0;  // the update order of `peers`
  KeyedList<Peer>* peersModel_;
  KeyedList<Msg>* messagesModel_;
  KeyedList<Float_>* floatsModel_;
  std::optional<double> sessStart_;
  std::optional<PicID> full_;
  QMap<QString, double> typingNames_;
  QPointer<QTimer> timer_;
  std::atomic<bool> gotAudio_{false};
  std::shared_ptr<WebSocketTask> ws_;
  std::optional<QList<QMetaObject::Connection>> audioWatch_;

  std::unique_ptr<PeerPictureQueue> peerPictures_;
  std::unique_ptr<Player> player_;
  std::shared_ptr<VoiceLink> voiceLink_;
  std::shared_ptr<StudioVideo> video_;
  std::shared_ptr<MyCamera> camera_;

  // File drop and upload: the running upload (or the last one) owns its socket's
  // callbacks; the drop thread copies dropped items, made on the first drop.
  std::shared_ptr<Upload> upload_;
  std::unique_ptr<SerialQueue> dropper_;

  // The studio's texts on their way from the net thread (SessionInbox.cpp).
  std::unique_ptr<StudioInbox> inbox_;
  // A replay of history is taken whole when the chat was empty as it began; it
  // runs until the next line that is not replayed or the next connect.
  bool inReplay_ = false;
  bool replayTaken_ = false;
  // One timer each for the delayed steps of the chat, however many messages
  // asked for them: the typing prune, the bubbles' removal (in order of their
  // end), and the settle checks of falling counts (time, count; in order).
  QTimer typingTimer_;
  QTimer floatTimer_;
  QList<std::pair<double, QUuid>> floatEnds_;
  QTimer settleTimer_;
  QList<std::pair<double, int>> falls_;
  // The line a "chat" adds, or none (a refused replay, an echo); `chatEmpty`
  // tells whether the chat holds no line yet, counting those not yet appended.
  std::optional<Msg> chatLine(const StudioMessage::Chat& c, bool chatEmpty);
  // The sound in front, a notification each in the background, for received lines.
  void announce(const QList<const StudioMessage::Chat*>& lines);
  std::unique_ptr<ChatNotifier> notifier_;  // made for the first notification
  void armTypingPrune();
  QTimer screenRenewTimer_;
  QElapsedTimer screenRenewed_;  // since the last renewal; invalid before any
  void floatsDue();
  void fallsDue();

  QString studio_;
  int rate_ = 48000;
  int listeners_ = 0;
  bool started_ = true;
  bool abOn_ = false;
  bool abB_ = false;
  bool abClient_ = false;
  QString abName_;
  QString abAName_;
  bool aacOK_ = false;
  int latency_ = 0;
  QString quality_ = QStringLiteral("s24");
  bool mono_ = false;
  float levelL_ = 0;
  float levelR_ = 0;
  float dbL_ = -90.0f;
  float dbR_ = -90.0f;
  double songSec_ = 0;
  bool hearing_ = false;
  bool songPlaying_ = false;
  bool unstable_ = false;
  bool sending_ = false;
  bool talkOK_ = false;
  bool talking_ = false;
  std::atomic<bool> talkingNow{false};  // `talking_` for the camera sender on "cam"
  bool screenOK_ = false;
  bool helloed_ = false;
  bool videoOpen_ = false;
  bool camOn_ = false;
  bool camStarting_ = false;
  bool camAllowed_ = true;
  QString camNote_;
  int camFlips_ = 0;
  float micLevel_ = 0;
  bool hostMuted_ = false;
  bool micDenied_ = false;
  QString autoPick_ = QStringLiteral("Low");
  int delayMs_ = 0;
  int unread_ = 0;
  bool chatOpen_ = false;
  QString name_;
  bool everLive_ = false;
  QString query_;
  QString statusName_;
  bool paused_ = false;
  QString meetingCode_;
};
