#pragma once

#include <mutex>

// An Int shared between queues behind its own lock; each read, write, increment
// and decrement is one locked section.
class Counter final {
public:
  explicit Counter(int value = 0) : v(value) {}
  int get() const {
    std::lock_guard g(l);
    return v;
  }
  void set(int value) {
    std::lock_guard g(l);
    v = value;
  }
  // Adds `delta` (negative to decrement) and returns the new value.
  int add(int delta) {
    std::lock_guard g(l);
    v += delta;
    return v;
  }

private:
  mutable std::mutex l;
  int v;
};
