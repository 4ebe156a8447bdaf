/*
 * Serves two clocks from the system, or in virtual mode from shared atomics: mono() returns
 * virtualNow and now() adds wallStep to it. So advance() and set() move both clocks together,
 * while stepWall() moves now() alone.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>

namespace {
// Read on the real-time audio thread too: plain atomics, no lock.
std::atomic<bool> virtualMode{false};
std::atomic<double> virtualNow{0.0};
std::atomic<double> wallStep{0.0};  // the wall clock's lead over virtual time
}  // namespace

double Clock::now() {
  if (virtualMode.load(std::memory_order_acquire))
    return virtualNow.load(std::memory_order_acquire) + wallStep.load(std::memory_order_acquire);
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double Clock::mono() {
  if (virtualMode.load(std::memory_order_acquire))
    return virtualNow.load(std::memory_order_acquire);
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Clock::useVirtual(double start) {
  virtualNow.store(start, std::memory_order_release);
  wallStep.store(0.0, std::memory_order_release);
  // Stored last: a reader whose acquire load sees the flag also sees the start value and the
  // zeroed step.
  virtualMode.store(true, std::memory_order_release);
}

void Clock::advance(double seconds) {
  double t = virtualNow.load(std::memory_order_acquire);
  // A failed exchange reloads t, so concurrent calls add up: two advances of 5 from 100 end at
  // 110.
  while (!virtualNow.compare_exchange_weak(t, t + seconds, std::memory_order_acq_rel)) {
  }
}

void Clock::set(double t) { virtualNow.store(t, std::memory_order_release); }

void Clock::stepWall(double seconds) {
  double s = wallStep.load(std::memory_order_acquire);
  while (!wallStep.compare_exchange_weak(s, s + seconds, std::memory_order_acq_rel)) {
  }
}

void Clock::useReal() { virtualMode.store(false, std::memory_order_release); }

bool Clock::isVirtual() { return virtualMode.load(std::memory_order_acquire); }
