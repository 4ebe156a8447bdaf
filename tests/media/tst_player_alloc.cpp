// The real-time path allocates nothing: the render callback and the PCM write,
// through rebuffering, underruns, trims and overflow, counted at the allocator.
#include <QtTest>

#include "PlayerDriver.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void note() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
}
}  // namespace

// Every heap allocation of the process passes through here.
extern "C" void* malloc(size_t size) {
  note();
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
  note();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t size) {
  note();
  return __libc_realloc(p, size);
}
void* operator new(size_t size) {
  note();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

class PlayerAlloc : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { Clock::useVirtual(); }
  void cleanupTestCase() { Clock::useReal(); }
  void writeAndRenderAllocateNothing_data();
  void writeAndRenderAllocateNothing();
};

void PlayerAlloc::writeAndRenderAllocateNothing_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("n");
  using F = StudioAudioPacketMaker::Format;
  for (F f : {F::f32, F::s24, F::s16})
    for (int n : {128, 240, 512, 1024})
      QTest::addRow("format %d, n=%d", int(f), n) << int(f) << n;
}

void PlayerAlloc::writeAndRenderAllocateNothing() {
  QFETCH(int, format);
  QFETCH(int, n);
  PlayerDriver d;
  d.player.start(48000);
  d.player.mono = true;
  StudioAudioPacketMaker maker(StudioAudioPacketMaker::Format(format), 48000);
  std::vector<float> pcm(2 * 4800, 0.25f);
  // 10 ms packets, bursts of 1 s, and one larger than the ring.
  const QByteArray small = maker.make(pcm.data(), 480, StudioAudioFlags::playing, 0);
  const QByteArray cut = maker.make(pcm.data(), 480, StudioAudioFlags::cut, 0);
  std::vector<float> big(size_t(2 * (Player::R + 5000)), 0.5f);
  const QByteArray huge = maker.make(big.data(), int(Player::R + 5000), 0, 0);
  d.render(n);  // the output vectors exist before counting starts
  float* buffers[2] = {d.outL.data(), d.outR.data()};

  // The counter sees an allocation at all (a QByteArray copy that detaches).
  counting = true;
  QByteArray copy = small;
  copy[0] = 'x';
  counting = false;
  QVERIFY(allocations.load() > 0);

  allocations = 0;
  counting = true;
  for (int second = 0; second < 12; ++second) {
    for (int i = 0; i < 100; ++i) {
      d.player.feed(i == 50 ? cut : small);
      if (second % 3 == 1 && i % 10 == 0)
        for (int k = 0; k < 10; ++k) d.player.feed(small);  // a burst: trims
      for (int k = 0; k < 480 / n + 1; ++k) d.player.render(n, buffers);
      Clock::advance(0.01);
    }
    if (second == 5) {
      Clock::advance(0.1);
      for (int k = 0; k < 20; ++k) d.player.render(n, buffers);  // underrun
    }
    if (second == 8) d.player.feed(huge);  // overflow
  }
  counting = false;
  QCOMPARE(allocations.load(), 0);
  QVERIFY(d.player.dropouts.load() >= 1);
}

QTEST_GUILESS_MAIN(PlayerAlloc)
#include "tst_player_alloc.moc"
