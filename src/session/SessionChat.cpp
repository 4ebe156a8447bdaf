// The social side of a session: chat lines both ways (with the relay's echoes of
// the listener's own lines, replayed history and files the studio posts), typing
// notices, reactions and their rising bubbles, the listener count, and the
// announcement of a new line (a notification in the background, a sound in front).
// Main thread; the delayed steps run there too and end with the session.
#include "session/Session.h"

#include "platform/AlertSound.h"
#include "platform/AppState.h"
#include "platform/MainThread.h"
#include "platform/Notifications.h"
#include "platform/TextFocus.h"
#include "session/ListenerMessage.h"
#include "session/StudioMessage.h"

#include <QRandomGenerator>

#include <algorithm>
#include <limits>

namespace {

// A typing notice counts this long; the list is pruned a little later, so the
// prune surely finds it expired.
constexpr double kTypingFresh = 4.0;
constexpr double kTypingPruneDelay = 4.1;
// The listener announces typing at most this often.
constexpr double kTypingResend = 2.5;
// A bubble is removed once its 2.6 s rise has faded it out.
constexpr double kFloatLife = 2.8;
// Bubbles rise somewhere between these fractions of the screen's width.
constexpr double kFloatMinX = 0.15;
constexpr double kFloatMaxX = 0.85;
// The listener reacts at most this often.
constexpr double kReactInterval = 0.6;
// A falling listener count shows only once it has held this long.
constexpr double kListenersSettle = 6.0;
// The listener's own lines remembered, to recognise them in replayed history.
constexpr qsizetype kMySaidLimit = 200;

const QString kStudio = QStringLiteral("Studio");
const QString kListener = QStringLiteral("Listener");
const QString kYou = QStringLiteral("You");
const QString kSentAFile = QStringLiteral("Sent a file: ");
// The sound theme's event for an arriving chat line.
const QString kMessageSound = QStringLiteral("message-new-instant");
// The freedesktop category of a received instant message.
const QString kChatCategory = QStringLiteral("im.received");

QString displayName(bool fromStudio, const QString& name) { return fromStudio ? kStudio : name; }

}  // namespace

// ---- the chat ----

void Session::chatReceived(const StudioMessage::Chat& c) {
  // History is replayed to a newcomer; it is only taken into an empty chat.
  if (c.past && !messages().isEmpty()) return;
  const QString sender = displayName(c.fromStudio, c.name);
  if (!c.fromStudio && !c.file) {
    const qsizetype echo = sentEchoes.indexOf(c.text);
    if (echo >= 0) {  // the relay's copy of a line already shown
      sentEchoes.removeAt(echo);
      return;
    }
  }
  if (typingNames_.contains(sender)) {
    QMap<QString, double> typing = typingNames_;
    typing.remove(sender);
    setTypingNames(typing);
  }

  Msg line;
  line.text = c.text;
  const std::optional<QUrl> address = c.file ? fileAddress(*c.file, c.text) : std::nullopt;
  if (address) {
    line.file = address;
    line.size = c.file->size;
    line.who = kStudio;
  } else if (c.past && !c.fromStudio && mySaid.contains(c.text)) {
    line.who = kYou;  // the listener's own earlier line, replayed
    line.mine = true;
  } else {
    line.who = sender;
  }
  QList<Msg> lines = messages();
  lines.append(line);
  setMessages(lines);
  if (!chatOpen_) setUnread(unread_ + 1);

  if (AppState::shared().isActive()) {
    AlertSound::play(kMessageSound);
  } else {
    Notifications::post({sender, c.file ? kSentAFile + c.text : c.text, kChatCategory, kMessageSound});
  }
}

std::optional<QUrl> Session::fileAddress(const StudioMessage::ChatFile& file, const QString& name) const {
  if (!base) return std::nullopt;
  // Each piece is one path component: a "/" or "?" in a name stays inside it.
  const auto piece = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
  QUrl address = *base;
  address.setPath(base->path(QUrl::FullyEncoded) + QStringLiteral("file/") + piece(file.id) + QLatin1Char('/') +
                      piece(name),
                  QUrl::TolerantMode);
  if (query_.isEmpty()) {
    address.setQuery(QString());
  } else {
    address.setQuery(query_, QUrl::TolerantMode);  // already percent-encoded
  }
  return address;
}

void Session::sendChat(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return;
  lastTypingSent = Clock::kDistantPast;  // the next keystroke announces typing at once
  send(ListenerMessage::chat(t, name_));  // without a socket the line is still shown
  Msg line;
  line.who = kYou;
  line.text = t;
  line.mine = true;
  QList<Msg> lines = messages();
  lines.append(line);
  setMessages(lines);
  sentEchoes.append(t);
  mySaid.append(t);
  if (mySaid.size() > kMySaidLimit) mySaid.removeFirst();
}

void Session::setChatOpen(bool v) {
  assign(chatOpen_, v, &Session::chatOpenChanged);
  didSetChatOpen();
}

void Session::didSetChatOpen() {
  if (chatOpen_) {
    if (unread_ != 0) setUnread(0);
  } else {
    onMain(this, [] { resignTextFocus(); });  // after the views have taken the change
  }
}

// ---- typing ----

void Session::typingReceived(const StudioMessage::Typing& t) {
  const QString sender = displayName(t.fromStudio, t.name);
  if (!t.fromStudio && sender == name_) return;  // the listener's own notice, back from the relay
  QMap<QString, double> typing = typingNames_;
  typing.insert(sender, Clock::now());
  setTypingNames(typing);
  after(this, kTypingPruneDelay, [this] { pruneTyping(); });
}

void Session::pruneTyping() {
  const double now = Clock::now();
  QMap<QString, double> typing = typingNames_;
  typing.removeIf([now](const auto& entry) { return now - entry.value() >= kTypingFresh; });
  setTypingNames(typing);
}

QString Session::typingLine() const {
  const double now = Clock::now();
  QStringList names;  // the map keeps its keys in ascending order
  for (auto it = typingNames_.cbegin(); it != typingNames_.cend(); ++it)
    if (now - it.value() < kTypingFresh) names << it.key();
  switch (names.size()) {
    case 0: return {};
    case 1: return names[0] + QStringLiteral(" is typing");
    case 2: return names[0] + QStringLiteral(" and ") + names[1] + QStringLiteral(" are typing");
    default: return QString::number(names.size()) + QStringLiteral(" people are typing");
  }
}

void Session::typingChanged(const QString& text) {
  if (!ListenerMessage::hasText(text)) return;  // an emptied field announces nothing
  const double now = Clock::now();
  if (now - lastTypingSent < kTypingResend) return;
  lastTypingSent = now;
  send(ListenerMessage::typing(name_));
}

// ---- reactions ----

QString Session::reactionLabel(const QString& e) {
  if (e == QStringLiteral("🔁")) return QStringLiteral("🔁 Play that again");
  if (e == QStringLiteral("🛑")) return QStringLiteral("🛑 Stop");
  return e;
}

void Session::reactReceived(const StudioMessage::React& r) {
  Float_ f;
  f.e = r.e;
  f.name = r.name;
  f.x = kFloatMinX + QRandomGenerator::global()->generateDouble() * (kFloatMaxX - kFloatMinX);
  QList<Float_> floats = this->floats();
  floats.append(f);
  setFloats(floats);
  after(this, kFloatLife, [this, id = f.id] { removeFloat(id); });

  Msg line;
  line.who = r.name.isEmpty() ? kListener : r.name;
  line.text = reactionLabel(r.e);
  QList<Msg> lines = messages();
  lines.append(line);
  setMessages(lines);
  if (!chatOpen_) setUnread(unread_ + 1);
}

void Session::removeFloat(const QUuid& id) {
  QList<Float_> floats = this->floats();
  floats.removeIf([&id](const Float_& f) { return f.id == id; });
  setFloats(floats);
}

void Session::react(const QString& e) {
  const double now = Clock::now();
  if (now - lastReact <= kReactInterval) return;  // too soon: neither message nor line
  lastReact = now;
  send(ListenerMessage::react(e));
  Msg line;
  line.who = kYou;
  line.text = reactionLabel(e);
  line.mine = true;
  QList<Msg> lines = messages();
  lines.append(line);
  setMessages(lines);
}

// ---- the listener count ----

void Session::peopleReceived(const StudioMessage::People& p) {
  if (p.since) setSessStart(Clock::now() - *p.since);
  // A count is a number of people: a negative or absurd one shows as none or the
  // most an int holds, never as a wrapped-around number.
  const int c = int(std::clamp<qint64>(p.count, 0, std::numeric_limits<int>::max()));
  peopleSeen = c;
  if (c >= listeners_) {
    setListeners(c);  // a rise shows at once
    return;
  }
  after(this, kListenersSettle, [this, c] { settleListeners(c); });
}

void Session::settleListeners(int count) {
  if (peopleSeen == count) setListeners(count);  // the fall has held
}
