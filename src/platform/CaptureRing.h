#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A lock-free ring of sample blocks between one writer (an audio callback, which
// must not wait or allocate) and one reader. When the reader falls behind by the
// whole ring, new blocks are dropped, never the ones being read.
template <size_t kBlockFrames, size_t kBlocks>
class CaptureRing {
public:
  static_assert(kBlocks > 0 && (kBlocks & (kBlocks - 1)) == 0, "a power of two, so the counters may wrap");

  struct Block {
    std::array<float, kBlockFrames> samples;
    int count = 0;
  };

  // Writer: copies up to kBlockFrames samples into the next free block; false when full.
  bool push(const float* samples, size_t count) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) == kBlocks) return false;
    Block& b = blocks_[w % kBlocks];
    b.count = int(std::min(count, kBlockFrames));
    std::copy_n(samples, size_t(b.count), b.samples.data());
    written_.store(w + 1, std::memory_order_release);
    return true;
  }

  // Reader: the oldest block, or none; valid until pop().
  const Block* front() const {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    if (written_.load(std::memory_order_acquire) == r) return nullptr;
    return &blocks_[r % kBlocks];
  }
  void pop() { read_.store(read_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
  std::array<Block, kBlocks> blocks_{};
  std::atomic<uint64_t> written_{0};  // blocks ever pushed
  std::atomic<uint64_t> read_{0};     // blocks ever popped
};
