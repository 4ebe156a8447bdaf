// The social side of a session: chat lines both ways (with the relay's echoes of
// the listener's own lines, replayed history and files the studio posts), typing
// notices, reactions and their rising bubbles, the listener count, and the
// announcement of a new line (a notification in the background, a sound in front).
// Main thread; the delayed steps run there too and end with the session.
#include "session/Session.h"

#include "platform/AlertSound.h"
#include "platform/AppState.h"
#include "platform/MainThread.h"
#include "platform/TextFocus.h"
#include "session/ChatNotifier.h"
#include "session/FileAddress.h"
#include "session/ListenerMessage.h"
#include "session/OutsideText.h"
#include "session/StudioMessage.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Names from outside are gated as they are read (StudioMessage).
QString displayName(bool fromStudio, const QString& name) { return fromStudio ? kStudio : name; }

// The delayed steps are timers on the main loop, which runs in real time also
// while tests hold the program's clock: their ends are kept in that time.
double loopNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int msUntil(double at) { return int(std::ceil(std::max(0.0, at - loopNow()) * 1000)); }

}  // namespace

// ---- the chat ----

void Session::chatReceived(const StudioMessage::Chat& c) { chatReceived(QList<StudioMessage::Chat>{c}); }

void Session::chatReceived(const QList<StudioMessage::Chat>& run) {
  QList<Msg> lines;  // at most the newest kMessagesCap: older ones would go at once
  QList<const StudioMessage::Chat*> announced;
  int added = 0;
  for (const StudioMessage::Chat& c : run) {
    const std::optional<Msg> line = chatLine(c, messages().isEmpty() && added == 0);
    if (!line) continue;
    if (lines.size() == kMessagesCap) lines.removeFirst();
    lines.append(*line);
    ++added;
    announced.append(&c);
  }
  if (added == 0) return;
  appendMessages(lines);
  if (!chatOpen_) setUnread(unread_ + added);
  announce(announced);
}

std::optional<Session::Msg> Session::chatLine(const StudioMessage::Chat& c, bool chatEmpty) {
  // History is replayed to a newcomer; it is only taken into an empty chat, and
  // then whole: the chat counts as it was when the replay began.
  if (c.past) {
    if (!inReplay_) replayTaken_ = chatEmpty;
    inReplay_ = true;
    if (!replayTaken_) return std::nullopt;
  } else {
    inReplay_ = false;
  }
  const QString sender = displayName(c.fromStudio, c.name);
  if (!c.fromStudio && !c.file) {
    const qsizetype echo = sentEchoes.indexOf(c.text);
    if (echo >= 0) {  // the relay's copy of a line already shown
      sentEchoes.removeAt(echo);
      return std::nullopt;
    }
  }
  if (typingNames_.remove(sender) > 0) emit typingNamesChanged();

  Msg line;
  line.text = c.text;
  const std::optional<QUrl> address = c.file ? fileAddress(*c.file, c.file->name) : std::nullopt;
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
  return line;
}

void Session::announce(const QList<const StudioMessage::Chat*>& lines) {
  if (AppState::shared().isActive()) {
    AlertSound::play(kMessageSound);  // lines that came together make one sound
    return;
  }
  if (!notifier_) notifier_ = std::make_unique<ChatNotifier>();
  for (const StudioMessage::Chat* c : lines) {
    notifier_->post(
        {displayName(c->fromStudio, c->name), c->file ? kSentAFile + c->text : c->text, kChatCategory, kMessageSound});
  }
}

std::optional<QUrl> Session::fileAddress(const StudioMessage::ChatFile& file, const QString& name) const {
  if (!base) return std::nullopt;
  return ::fileAddress(*base, file.id, name, query_);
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
  appendMessages({line});
  // The relay's copy comes back through the gate for outside lines, cut as it is.
  const QString echo = OutsideText::line(t);
  sentEchoes.append(echo);
  mySaid.append(echo);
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

void Session::typingReceived(const StudioMessage::Typing& t) { typingReceived(QList<StudioMessage::Typing>{t}); }

void Session::typingReceived(const QList<StudioMessage::Typing>& run) {
  const double now = Clock::now();
  bool changed = false;
  for (const StudioMessage::Typing& t : run) {
    const QString sender = displayName(t.fromStudio, t.name);
    if (!t.fromStudio && sender == name_) continue;  // the listener's own notice, back from the relay
    if (typingNames_.size() >= Session::kTypingNamesCap && !typingNames_.contains(sender)) {
      // Full: the oldest notice makes room.
      typingNames_.erase(std::min_element(typingNames_.begin(), typingNames_.end()));
    }
    typingNames_.insert(sender, now);
    changed = true;
  }
  if (!changed) return;
  emit typingNamesChanged();
  armTypingPrune();
}

void Session::armTypingPrune() {
  if (typingTimer_.isActive() || typingNames_.isEmpty()) return;
  // The oldest notice decides: it is pruned a little after it expires.
  const double oldest = *std::min_element(typingNames_.cbegin(), typingNames_.cend());
  const double wait = std::max(0.0, oldest + kTypingPruneDelay - Clock::now());
  typingTimer_.start(int(std::ceil(wait * 1000)));
}

void Session::pruneTyping() {
  const double now = Clock::now();
  const auto expired = [now](const auto& entry) { return now - entry.value() >= kTypingFresh; };
  if (typingNames_.removeIf(expired) > 0) emit typingNamesChanged();
  typingTimer_.stop();
  armTypingPrune();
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

void Session::reactReceived(const StudioMessage::React& r) { reactReceived(QList<StudioMessage::React>{r}); }

void Session::reactReceived(const QList<StudioMessage::React>& run, qsizetype later) {
  if (run.isEmpty()) return;
  // Only the newest kFloatsCap reactions of the batch could show: older bubbles
  // would go at once.
  const qsizetype firstShown = std::clamp<qsizetype>(run.size() + later - kFloatsCap, 0, run.size());
  const qsizetype firstLine = std::max<qsizetype>(0, run.size() - kMessagesCap);
  QList<Float_> floats;
  QList<Msg> lines;
  floats.reserve(run.size() - firstShown);
  lines.reserve(run.size() - firstLine);
  const double end = loopNow() + kFloatLife;
  for (qsizetype i = std::min(firstShown, firstLine); i < run.size(); ++i) {
    const StudioMessage::React& r = run[i];
    if (i >= firstShown) {
      Float_ f;
      f.e = r.e;
      f.name = r.name;
      f.x = kFloatMinX + QRandomGenerator::global()->generateDouble() * (kFloatMaxX - kFloatMinX);
      floats.append(f);
      // Bubbles end in the order they came; the cap drops the oldest, so only the
      // newest kFloatsCap ends can still find theirs.
      floatEnds_.append({end, f.id});
    }
    if (i >= firstLine) {
      Msg line;
      line.who = r.name.isEmpty() ? kListener : r.name;
      line.text = reactionLabel(r.e);
      lines.append(line);
    }
  }
  if (!floats.isEmpty()) {
    floatsModel_->append(floats, kFloatsCap);
    emit floatsChanged();
    if (floatEnds_.size() > kFloatsCap) floatEnds_.remove(0, floatEnds_.size() - kFloatsCap);
    if (!floatTimer_.isActive()) floatTimer_.start(msUntil(floatEnds_.first().first));
  }

  appendMessages(lines);
  if (!chatOpen_) setUnread(unread_ + int(run.size()));
}

void Session::removeFloat(const QUuid& id) {
  floatsModel_->remove(id);
  emit floatsChanged();
}

void Session::floatsDue() {
  const double now = loopNow();
  while (!floatEnds_.isEmpty() && floatEnds_.first().first <= now) removeFloat(floatEnds_.takeFirst().second);
  if (!floatEnds_.isEmpty()) floatTimer_.start(msUntil(floatEnds_.first().first));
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
  appendMessages({line});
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
  falls_.append({loopNow() + kListenersSettle, c});
  if (!settleTimer_.isActive()) settleTimer_.start(msUntil(falls_.first().first));
}

void Session::fallsDue() {
  const double now = loopNow();
  while (!falls_.isEmpty() && falls_.first().first <= now) settleListeners(falls_.takeFirst().second);
  if (!falls_.isEmpty()) settleTimer_.start(msUntil(falls_.first().first));
}

void Session::settleListeners(int count) {
  if (peopleSeen == count) setListeners(count);  // the fall has held
}
