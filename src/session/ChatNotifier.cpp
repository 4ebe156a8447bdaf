/*
 * Shows notes at once until the window is full, then holds the newest in newest_ for the
 * single-shot timer: due() shows it and rearms, and a tick that finds nothing held ends the flood.
 */
#include "session/ChatNotifier.h"

ChatNotifier::ChatNotifier() {
  clock_.start();
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { due(); });
}

void ChatNotifier::post(const Notifications::Note& note) {
  const qint64 now = clock_.elapsed();
  while (!shownAt_.isEmpty() && now - shownAt_.first() >= kWindowMs) shownAt_.removeFirst();
  if (!flooding_ && shownAt_.size() < kBurst) {
    show(note, 0);
    return;
  }
  flooding_ = true;
  newest_ = note;  // a line still waiting is replaced by the newer one
  // A running timer is left alone; restarting it on each line would let a steady stream postpone
  // the display indefinitely.
  if (!timer_.isActive()) timer_.start(kFloodGapMs);
}

void ChatNotifier::due() {
  if (!newest_) {
    flooding_ = false;  // a gap without lines: the flood is over
    return;
  }
  show(*newest_, *lastId_);
  newest_.reset();
  timer_.start(kFloodGapMs);
}

void ChatNotifier::show(const Notifications::Note& note, Notifications::Id replaces) {
  shownAt_.append(clock_.elapsed());
  Notifications::post(note, replaces, [id = std::weak_ptr<Notifications::Id>(lastId_)](Notifications::Id shown) {
    if (const auto last = id.lock()) *last = shown;
  });
}
