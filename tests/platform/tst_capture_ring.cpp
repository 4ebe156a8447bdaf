// The ring between the microphone's audio callback and its capture thread: blocks
// come out whole and in order, a full ring drops the newest block (never one being
// read), and a writer and a reader on two threads at once lose or tear nothing.
#include <QtTest>

#include "platform/CaptureRing.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {
constexpr size_t kFrames = 64;
using Ring = CaptureRing<kFrames, 4>;

// A block whose samples count on from `first`.
std::vector<float> counting(int first, size_t n = kFrames) {
  std::vector<float> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = float(first + int(i));
  return b;
}
}  // namespace

class CaptureRingTest : public QObject {
  Q_OBJECT
private slots:
  void fullDropsTheNewest() {
    Ring ring;
    QVERIFY(!ring.front());
    for (int i = 0; i < 4; ++i) QVERIFY(ring.push(counting(i * 1000).data(), kFrames));
    QVERIFY(!ring.push(counting(9000).data(), kFrames));  // full
    QCOMPARE(ring.front()->samples[0], 0.0f);
    ring.pop();
    QVERIFY(ring.push(counting(4000, 10).data(), 10));  // room again, a short block
    for (int i = 1; i <= 4; ++i) {
      const auto* b = ring.front();
      QVERIFY(b);
      QCOMPARE(b->samples[0], float(i * 1000));
      QCOMPARE(b->count, i == 4 ? 10 : int(kFrames));
      ring.pop();
    }
    QVERIFY(!ring.front());
  }

  void longerBlocksAreCut() {
    Ring ring;
    QVERIFY(ring.push(counting(0, kFrames + 5).data(), kFrames + 5));
    QCOMPARE(ring.front()->count, int(kFrames));
  }

  void twoThreadsAtOnce() {
    constexpr int kBlocks = 200000;
    Ring ring;
    std::atomic<int> dropped{0};
    std::thread writer([&] {
      for (int i = 0; i < kBlocks; ++i) {
        float block[kFrames];
        for (size_t k = 0; k < kFrames; ++k) block[k] = float(i) + float(k) / float(kFrames);
        if (!ring.push(block, kFrames)) dropped.fetch_add(1);
      }
    });
    int seen = 0, last = -1, torn = 0, disordered = 0;
    while (last < kBlocks - 1 && !(seen + dropped.load() == kBlocks && !ring.front())) {
      const auto* b = ring.front();
      if (!b) {
        std::this_thread::yield();
        continue;
      }
      const int i = int(b->samples[0]);
      for (size_t k = 0; k < kFrames; ++k)
        if (b->samples[k] != float(i) + float(k) / float(kFrames)) ++torn;
      if (i <= last) ++disordered;
      last = i;
      ++seen;
      ring.pop();
    }
    writer.join();
    QCOMPARE(torn, 0);
    QCOMPARE(disordered, 0);
    QCOMPARE(seen + dropped.load(), kBlocks);
  }
};

QTEST_GUILESS_MAIN(CaptureRingTest)
#include "tst_capture_ring.moc"
