/*
 * Hands functions from posting threads to one worker through a deque guarded by a mutex and
 * announced by a condition variable.
 */
#include "platform/SerialQueue.h"

#include <pthread.h>

SerialQueue::SerialQueue(std::string label) : name(std::move(label)) {
  worker = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard g(m);
    closing = true;
  }
  wake.notify_one();
  worker.join();
}

void SerialQueue::post(std::function<void()> item) {
  {
    std::lock_guard g(m);
    work.push_back(std::move(item));
  }
  wake.notify_one();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == worker.get_id(); }

void SerialQueue::run() {
  // Linux thread names hold 15 characters: enough for the one-word labels.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  for (;;) {
    std::function<void()> item;
    {
      std::unique_lock g(m);
      wake.wait(g, [this] { return closing || !work.empty(); });
      // Empty here means closing: with three items left at destruction, all three run before the
      // loop returns.
      if (work.empty()) return;
      item = std::move(work.front());
      work.pop_front();
    }
    // Outside the lock, so an item may post further work.
    item();
  }
}
