// The microphone engine against a sound server whose default microphone is a
// sine tone: one engine however often it is started, buffers of 1024 frames of
// channel 0 at the input's rate carrying the tone, and no handler call after
// stopping.
#include <QtTest>

#include "OpusTone.h"
#include "PrivatePulse.h"
#include "media/Player.h"
#include "platform/AudioInput.h"

#include <atomic>
#include <mutex>

namespace {
// What the handler saw, from the capture thread.
struct Captured {
  std::mutex m;
  std::vector<float> samples;
  std::vector<int> sizes;
  double rate = 0;
  std::atomic<int> calls{0};

  Player::MicSamples handler() {
    return [this](const float* x, int n, double r) {
      std::lock_guard g(m);
      samples.insert(samples.end(), x, x + n);
      sizes.push_back(n);
      rate = r;
      ++calls;
    };
  }
};
}  // namespace

class MicCaptureTest : public QObject {
  Q_OBJECT
  PrivatePulse pulse{660};

private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(pulse.start(&why), qPrintable(why));
  }
  void capturesTheTone();
  void stopWhenOffOnlyKeepsPlaying();
};

void MicCaptureTest::capturesTheTone() {
  Player player(false);
  Captured got;
  player.startMic(got.handler());
  QVERIFY(player.micOn);
  QVERIFY(player.micRunning());
  AudioInput* engine = player.micEngine.get();
  Captured other;
  player.startMic(other.handler());  // already on: nothing
  QCOMPARE(player.micEngine.get(), engine);

  QTRY_VERIFY_WITH_TIMEOUT(got.calls.load() >= 40, 10000);
  player.stopMic();
  QVERIFY(!player.micOn);
  QVERIFY(!player.micEngine);
  const int calls = got.calls.load();
  QTest::qWait(200);
  QCOMPARE(got.calls.load(), calls);  // nothing after the stop returned
  QCOMPARE(other.calls.load(), 0);

  std::lock_guard g(got.m);
  for (int n : got.sizes) QCOMPARE(n, int(AudioInput::kBufferFrames));
  QVERIFY(got.rate > 0);
  // Past the stream's start: the tone's frequency at the reported rate.
  const size_t from = size_t(got.rate / 4);
  const double f = OpusTone::frequency(got.samples, from, size_t(got.rate / 2), got.rate);
  QVERIFY2(std::fabs(f - pulse.hz) < pulse.hz * 0.01, qPrintable(QString::number(f)));
}

void MicCaptureTest::stopWhenOffOnlyKeepsPlaying() {
  Player player(false);
  player.stopMic();
  QVERIFY(!player.micOn);
  QVERIFY(!player.micEngine);
  // Once more after a real spell: still harmless.
  Captured got;
  player.startMic(got.handler());
  QTRY_VERIFY_WITH_TIMEOUT(got.calls.load() > 0, 10000);
  player.stopMic();
  player.stopMic();
  QVERIFY(!player.micOn);
}

QTEST_GUILESS_MAIN(MicCaptureTest)
#include "tst_mic_capture.moc"
