#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A worker thread with a label that runs posted work one item at a time, in the
// order posted. Destroying the queue finishes the work already posted, then joins.
class SerialQueue {
public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void post(std::function<void()> work);
  const std::string& label() const { return name; }
  // True when called from this queue's worker thread.
  bool isCurrent() const;

private:
  void run();

  std::string name;
  std::mutex m;  // guards work and closing
  std::condition_variable wake;
  std::deque<std::function<void()>> work;
  bool closing = false;
  std::thread worker;
};
