#pragma once

#include <mutex>

// A Bool shared between queues behind its own lock. A test followed by a change
// is two locked sections, not one atomic step.
class Flag final {
public:
  explicit Flag(bool value = false) : v(value) {}
  bool get() const {
    std::lock_guard g(l);
    return v;
  }
  void set(bool value) {
    std::lock_guard g(l);
    v = value;
  }

private:
  mutable std::mutex l;
  bool v;
};
