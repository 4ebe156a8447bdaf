#pragma once

#include "platform/Notifications.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <memory>
#include <optional>

// The chat's notifications in the background: every line gets one of its own, up
// to kBurst within a second. Past that the lines are a flood: one notification
// shows the newest line, updated in place (the server's replace-id) at most
// kBurst times a second, until a gap with no new line ends the flood. However
// many lines come, the desktop gets a few notifications a second and no pile.
// Main thread.
class ChatNotifier {
public:
  // Notifications of their own within kWindowMs, before lines count as a flood.
  static constexpr int kBurst = 3;
  static constexpr qint64 kWindowMs = 1000;
  // During a flood the newest line shows this often.
  static constexpr int kFloodGapMs = int(kWindowMs / kBurst);

  ChatNotifier();

  void post(const Notifications::Note& note);

private:
  void due();
  void show(const Notifications::Note& note, Notifications::Id replaces);

  QElapsedTimer clock_;
  QList<qint64> shownAt_;  // when the notifications of the last window went out
  bool flooding_ = false;
  std::optional<Notifications::Note> newest_;  // the flood's line still to show
  // The server's id of the last one shown (0 until it answers), which a flood's
  // next line replaces; answers that come after this object is gone are dropped.
  std::shared_ptr<Notifications::Id> lastId_ = std::make_shared<Notifications::Id>(0);
  QTimer timer_;
};
