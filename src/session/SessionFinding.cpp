// Finding a session: the join text, the status look-ups, opening a session link,
// and the access credential.
#include "session/Session.h"

#include "platform/MainThread.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/WebSocketTask.h"
#include "session/AccessHash.h"
#include "session/JoinText.h"
#include "session/MeetingQuery.h"
#include "session/OutsideText.h"
#include "session/StatusLookup.h"

#include <QCoreApplication>

namespace {

const QString kLastLink = QStringLiteral("lastLink");
const QString kStudio = QStringLiteral("Studio");

const QString kUnreachable = QStringLiteral("Couldn't reach Palvorenix. Check your internet connection.");
const QString kNotALink = QStringLiteral("Not a session link.");

QString noLiveSession(const QString& name) {
  return QStringLiteral("No live session called \u201C") + OutsideText::name(name) +
         QStringLiteral("\u201D right now. Check the name, or ask the studio to start streaming.");
}

}  // namespace

void Session::join(const QString& text, bool fromQR) {
  // What was typed, pasted, scanned or opened from outside.
  QString t = OutsideText::line(text.trimmed());
  if (t.isEmpty()) return;
  micOffAtJoin = fromQR || t.contains(QLatin1String("qr=1"), Qt::CaseInsensitive);

  ++joinSerial_;  // answers to look-ups of earlier joins no longer act
  setEverLive(false);
  autoTalkDone = false;
  setGotAudio(false);
  lastAudio = Clock::now();
  dropAt.reset();
  fails = 0;
  setMeetingCode({});
  setStatusName({});
  setHostMuted(false);
  talkBack = false;
  setLatency(0);
  setState({State::finding});

  t = JoinText::normalise(t);
  settings_->setString(kLastLink, t);

  const auto target = JoinText::classify(t, endpoints_);
  if (const auto* link = std::get_if<JoinText::Link>(&target)) {
    if (link->local) setStudio(kStudio);
    open(link->url);
    return;
  }

  const auto& name = std::get<JoinText::Name>(target);
  const MeetingQuery meeting = MeetingQuery::read(name.items);
  if (const auto closed = meeting.windowError(Clock::now())) {
    setState(State::failed(*closed));
    return;
  }
  setMeetingCode(meeting.code);
  setStudio(kStudio);
  setStatusName(name.name);
  const quint64 serial = joinSerial_;
  const QString s = name.name;
  startLookup(s, [this, s, serial, alive = std::weak_ptr<int>(alive_)](std::optional<StatusReply> reply) {
    findReply(reply, s, serial, alive);
  });
}

void Session::startLookup(const QString& name, std::function<void(std::optional<StatusReply>)> done) {
  StatusLookup::start(endpoints_.statusRoot, name, alive_, std::move(done), endpoints_.lookupTimeout);
}

void Session::toMain(const std::weak_ptr<int>& alive, std::function<void()> work) {
  // The application outlives every session; the work runs only if this one still
  // exists once it is on the main thread, where sessions are destroyed.
  onMain(QCoreApplication::instance(), [alive, work = std::move(work)] {
    if (alive.lock()) work();
  });
}

// Net thread: the reply is decoded already; the rest happens on the main thread.
void Session::findReply(const std::optional<StatusReply>& reply, const QString& name, quint64 join,
                        const std::weak_ptr<int>& alive) {
  toMain(alive, [this, reply, name, join] { findResult(reply, name, join); });
}

void Session::findResult(const std::optional<StatusReply>& reply, const QString& name, quint64 join) {
  // Only the join that asked, and only while it is still finding: a late answer
  // must not replace a later join or a running session.
  if (join != joinSerial_ || state_.kind != State::finding) return;
  if (!reply) {
    setState(State::failed(kUnreachable));
  } else if (reply->live && !reply->url.isEmpty()) {
    open(reply->url);
  } else {
    setState(State::failed(noLiveSession(name)));
  }
}

void Session::open(const QString& link) {
  QString l = link;
  l.replace(QStringLiteral("//") + endpoints_.aliasListenHost, QStringLiteral("//") + endpoints_.listenHost);
  l.replace(QStringLiteral("//") + endpoints_.aliasRelayHost, QStringLiteral("//") + endpoints_.relayHost);

  QUrl url(l, QUrl::StrictMode);
  if (!url.isValid()) {
    setState(State::failed(kNotALink));
    return;
  }
  setQuery(url.hasQuery() ? url.query(QUrl::FullyEncoded) : QString());
  QUrl b = url.adjusted(QUrl::RemoveQuery);
  const QString path = b.path(QUrl::FullyEncoded);
  // The path as the link wrote it: already percent-encoded, so not encoded again.
  if (!path.endsWith(QLatin1Char('/'))) b.setPath(path + QLatin1Char('/'), QUrl::TolerantMode);
  // Parts that form no URL leave nothing to connect to: say so rather than
  // staying in "finding".
  if (!b.isValid()) {
    base.reset();
    setState(State::failed(kNotALink));
    return;
  }
  base = b;
  credentialForgotten_ = false;

  if (!meetingCode_.isEmpty()) {
    keepCredential(accessHash(meetingCode_));
    connect();
    return;
  }
  // The socket's address needs the stored credential: connect once the store has
  // answered, or has not within its wait. The window goes on meanwhile, already
  // showing the connection under way.
  setState({State::connecting});
  const quint64 read = ++credentialRead_;
  const quint64 join = joinSerial_;
  const QString key = pkKey();
  secrets_->read(key, this, [this, read, join, key](const std::optional<QString>& hash) {
    if (read != credentialRead_ || join != joinSerial_ || key != pkKey() || state_.kind != State::connecting)
      return;
    credentialKey_ = key;
    credential_ = hash;
    connect();
  });
}

QString Session::accessHash(const QString& secret) const {
  return AccessHash::make(settings_->string(AccessHash::kSaltSetting, AccessHash::kDefaultSalt), secret);
}

QString Session::pkKey() const {
  return QStringLiteral("pk:") + (base ? base->toString(QUrl::FullyEncoded) : QString());
}

QString Session::pkParam() const {
  const bool held = credential_ && credentialKey_ == pkKey();
  return held ? QStringLiteral("&pk=") + *credential_ : QString();
}

void Session::keepCredential(const QString& hash) {
  credentialKey_ = pkKey();
  credential_ = hash;
  secrets_->write(credentialKey_, hash);
}

void Session::forgetCredential() {
  // Once the credential is gone, further "wrong" answers have nothing to remove:
  // a studio repeating them costs the store one removal, not one each.
  const bool held = credential_ && credentialKey_ == pkKey();
  if (!held && credentialForgotten_) return;
  credentialForgotten_ = true;
  credentialKey_ = pkKey();
  credential_.reset();
  secrets_->remove(credentialKey_);
}

void Session::submitPassword(const QString& password) {
  keepCredential(accessHash(password));
  setGate(std::nullopt);
  if (const auto socket = ws()) socket->close(QWebSocketProtocol::CloseCodeGoingAway);
  setWs(nullptr);
  connect();
}

