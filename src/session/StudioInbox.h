#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class WebSocketTask;

// The studio's texts between the net thread, which receives them, and the main
// thread, which handles them. The main thread is woken once per batch instead of
// once per text, and takes the whole batch, so however fast texts come it never
// queues more than one wake-up and sees a burst together.
class StudioInbox {
public:
  struct Entry {
    std::weak_ptr<WebSocketTask> from;  // only the current socket's texts count
    QString text;
  };

  // Net thread. True when the inbox was empty: the caller wakes the main thread.
  bool put(Entry entry) {
    const std::lock_guard<std::mutex> hold(lock_);
    entries_.append(std::move(entry));
    return entries_.size() == 1;
  }

  // Main thread: everything that came since the last take, oldest first.
  QList<Entry> take() {
    const std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(entries_, {});
  }

private:
  std::mutex lock_;
  QList<Entry> entries_;
};
