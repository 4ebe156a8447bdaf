// The studio's texts as the main thread takes them: a batch at a time (all that
// came since the last one), in order. Within a run of one kind, messages where
// only the newest counts are handled once, a run of "hello"s as one merged
// "hello", and chat lines and typing notices enter together, so a flood costs the
// main thread little more than its newest state.
#include "session/Session.h"

#include "platform/WebSocketTask.h"
#include "session/StudioInbox.h"

#include <algorithm>
#include <limits>

namespace {

using StudioMessage::Message;

template <class T>
QList<T> runOf(const QList<Message>& batch, qsizetype from, qsizetype to) {
  QList<T> run;
  run.reserve(to - from);
  for (qsizetype i = from; i < to; ++i) run.append(std::get<T>(batch[i]));
  return run;
}

}  // namespace

void Session::drainInbox() {
  const QList<StudioInbox::Entry> entries = inbox_->take();
  const std::shared_ptr<SessionSocket> socket = ws();
  QList<Message> batch;
  batch.reserve(entries.size());
  for (const StudioInbox::Entry& e : entries) {
    if (!socket || e.from.lock() != socket) continue;  // a replaced socket's texts
    if (std::optional<Message> m = StudioMessage::read(e.text)) batch.append(std::move(*m));
  }
  // Reactions still to come in this batch: the bubbles of older ones would be
  // pushed out by the cap before they were ever drawn.
  qsizetype reactionsLeft = std::count_if(batch.cbegin(), batch.cend(), [](const Message& m) {
    return std::holds_alternative<StudioMessage::React>(m);
  });
  for (qsizetype i = 0, end = 0; i < batch.size(); i = end) {
    if (ws() != socket) return;  // the batch's socket ended meanwhile
    end = i + 1;
    while (end < batch.size() && batch[end].index() == batch[i].index()) ++end;
    const Message& newest = batch[end - 1];
    if (std::holds_alternative<StudioMessage::Hello>(newest)) {
      helloReceived(runOf<StudioMessage::Hello>(batch, i, end));
    } else if (std::holds_alternative<StudioMessage::AB>(newest)) {
      handle(newest);  // each sets the whole state: the newest replaces the rest
    } else if (std::holds_alternative<StudioMessage::Chat>(newest)) {
      chatReceived(runOf<StudioMessage::Chat>(batch, i, end));
    } else if (std::holds_alternative<StudioMessage::React>(newest)) {
      reactionsLeft -= end - i;
      reactReceived(runOf<StudioMessage::React>(batch, i, end), reactionsLeft);
    } else if (std::holds_alternative<StudioMessage::Typing>(newest)) {
      typingReceived(runOf<StudioMessage::Typing>(batch, i, end));
    } else if (std::holds_alternative<StudioMessage::People>(newest)) {
      // A rise within the run shows at once, as it would have one by one; the
      // newest count then takes its own course.
      StudioMessage::People people = std::get<StudioMessage::People>(newest);
      qint64 top = people.count;
      for (qsizetype k = i; k < end; ++k) {
        const auto& p = std::get<StudioMessage::People>(batch[k]);
        top = std::max(top, p.count);
        if (p.since) people.since = p.since;  // the newest start that was given
      }
      const int risen = int(std::clamp<qint64>(top, 0, std::numeric_limits<int>::max()));
      if (risen > listeners_) setListeners(risen);
      peopleReceived(people);
    } else {
      for (qsizetype k = i; k < end; ++k) handle(batch[k]);
    }
  }
}
