// The packet path and the render callback at once, each on its own thread, as
// the net thread and the audio callback run them: every frame played is the next
// one fed, whole (no gap, no repeat, no half-written frame).
#include <QtTest>

#include "PlayerDriver.h"

#include <atomic>
#include <cmath>
#include <thread>

class PlayerThreads : public QObject {
  Q_OBJECT
private slots:
  // Frozen time: no timed trim or dropout counting moves the read position.
  void initTestCase() { Clock::useVirtual(); }
  void cleanupTestCase() { Clock::useReal(); }
  void feedAndRenderAtOnce_data();
  void feedAndRenderAtOnce();
};

void PlayerThreads::feedAndRenderAtOnce_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<double>("tolerance");  // the format's resolution; s16 can't tell ramp steps apart
  using F = StudioAudioPacketMaker::Format;
  QTest::newRow("f32") << int(F::f32) << 0.0;
  QTest::newRow("s24") << int(F::s24) << 1e-6;
}

void PlayerThreads::feedAndRenderAtOnce() {
  QFETCH(int, format);
  QFETCH(double, tolerance);
  constexpr int kCall = 240;
  constexpr int64_t kFrames = 3'000'000;  // about a minute of audio
  const auto fmt = StudioAudioPacketMaker::Format(format);
  PlayerDriver d;
  d.player.start(48000);
  const int64_t target = d.target();
  auto avail = [&] {
    std::lock_guard g(d.player.lock);
    return d.player.wr - d.player.rd;
  };

  // The feeder keeps the buffer between the target and a few packets above it,
  // below every trim threshold; packet sizes vary, so copies wrap anywhere.
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    StudioAudioPacketMaker maker(fmt, 48000);
    const int sizes[] = {480, 1, 4800, 2048, 7, 1024};
    std::vector<float> pcm;
    int64_t fed = 0;
    for (int i = 0; fed < kFrames && !stop; ++i) {
      if (avail() > target + kCall + 2048) {
        std::this_thread::yield();
        continue;
      }
      const int n = sizes[i % 6];
      pcm.resize(size_t(2 * n));
      for (int k = 0; k < n; ++k) {
        pcm[size_t(2 * k)] = rampValue(fed + k);
        pcm[size_t(2 * k + 1)] = -rampValue(fed + k);
      }
      d.player.feed(maker.make(pcm.data(), n, StudioAudioFlags::playing, 0));
      fed += n;
    }
  });

  int64_t expected = -1;  // the ramp step of the next frame, once playing
  int64_t played = 0, bad = 0;
  QString firstBad;
  std::vector<float> outL(kCall), outR(kCall);
  float* buffers[2] = {outL.data(), outR.data()};
  while (played < kFrames - 2 * (target + kCall + 4800)) {
    if (avail() < target + 2 * kCall) {  // never run dry: an underrun is not what is tested
      std::this_thread::yield();
      continue;
    }
    d.player.render(kCall, buffers);
    for (int i = 0; i < kCall; ++i) {
      if (expected < 0) expected = std::lround(outL[size_t(i)] * 65536.0f);
      const bool whole = std::fabs(outL[size_t(i)] - rampValue(expected)) <= tolerance &&
                         std::fabs(outR[size_t(i)] + rampValue(expected)) <= tolerance;
      if (!whole && bad++ == 0)
        firstBad = QString("frame %1: %2 %3, expected step %4").arg(played + i).arg(outL[size_t(i)]).arg(outR[size_t(i)]).arg(expected);
      expected = (expected + 1) % 65536;
    }
    played += kCall;
  }
  stop = true;
  feeder.join();
  QVERIFY2(bad == 0, qPrintable(QString("%1 frames not whole; first: %2").arg(bad).arg(firstBad)));
  QCOMPARE(d.player.dropouts.load(), int64_t(0));
}

QTEST_GUILESS_MAIN(PlayerThreads)
#include "tst_player_threads.moc"
