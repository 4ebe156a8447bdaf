// The re-lookup: while a session joined by a studio name reconnects, ask again
// whether the studio still streams, and follow it to a new session or end.
#include "session/Session.h"

#include "session/JoinText.h"
#include "session/StatusLookup.h"

namespace {
const QString kStreamEnded = QStringLiteral("The stream has ended.");
const QString kNotLive = QStringLiteral("This session isn't live right now.");
}  // namespace

void Session::lookupStatus() {
  lastLookup = Clock::now();
  const std::optional<QUrl> lookedUp = base;
  const quint64 serial = joinSerial_;
  startLookup(statusName_, [this, lookedUp, serial, alive = std::weak_ptr<int>(alive_)](std::optional<StatusReply> reply) {
    statusReply(reply, lookedUp, serial, alive);
  });
}

// Net thread: unusable answers and a live studio without a link change nothing.
void Session::statusReply(const std::optional<StatusReply>& reply, const std::optional<QUrl>& lookedUpBase,
                          quint64 join, const std::weak_ptr<int>& alive) {
  if (!reply) return;
  if (reply->live) {
    if (reply->url.isEmpty()) return;
    const QString url = reply->url;
    toMain(alive, [this, url, lookedUpBase, join] { followLink(url, lookedUpBase, join); });
  } else {
    toMain(alive, [this, lookedUpBase, join] { statusEnded(lookedUpBase, join); });
  }
}

bool Session::stillWaitingFor(const std::optional<QUrl>& lookedUpBase, quint64 join) const {
  return join == joinSerial_ && state_.kind == State::connecting && base == lookedUpBase;
}

void Session::statusEnded(const std::optional<QUrl>& lookedUpBase, quint64 join) {
  if (!stillWaitingFor(lookedUpBase, join)) return;
  const bool wasLive = everLive_;
  leave();
  setState(State::failed(wasLive ? kStreamEnded : kNotLive));
}

void Session::followLink(const QString& url, const std::optional<QUrl>& lookedUpBase, quint64 join) {
  if (!stillWaitingFor(lookedUpBase, join)) return;
  if (JoinText::isNewSession(url, base ? base->toString(QUrl::FullyEncoded) : QString())) open(url);
}
