// Whole streams in virtual time: packets arrive in a pattern while the device
// pulls n frames per call at its own pace; what a listener would notice (gaps,
// counted dropouts, latency) is checked after many seconds of play.
#include <QtTest>

#include "PlayerDriver.h"

#include <cmath>
#include <functional>

namespace {
constexpr double kRate = 48000;
constexpr int kPacket = 480;  // 10 ms

// When packet i (of 10 ms) arrives, seconds after the stream starts.
using Arrival = std::function<double(int)>;

struct Outcome {
  int64_t dropouts = 0;
  int silentCalls = 0;       // render calls after the first sound that played silence
  double maxBuffered = 0;    // seconds, over the last few seconds
  double minBuffered = 1e9;
  int64_t penalty = 0;
};

Outcome play(int n, double seconds, const Arrival& arrival, double deviceSpeed = 1.0) {
  PlayerDriver d;
  const double t0 = Clock::now();
  d.player.start(kRate);
  const int packets = int(seconds * 100);
  const double callPeriod = n / kRate / deviceSpeed;
  Outcome o;
  bool sounding = false;
  int next = 0;
  for (int64_t call = 0;; ++call) {
    const double t = call * callPeriod;
    if (t > seconds) break;
    while (next < packets && arrival(next) <= t) {
      Clock::set(t0 + arrival(next));
      d.feedRamp(kPacket);
      ++next;
    }
    Clock::set(t0 + t);
    d.render(n);
    const bool silent = d.outputSilent();
    if (!silent) sounding = true;
    if (sounding && silent && next < packets) ++o.silentCalls;
    if (t > seconds - 3 && next < packets) {
      const double buffered = double(d.avail()) / kRate;
      o.maxBuffered = std::max(o.maxBuffered, buffered);
      o.minBuffered = std::min(o.minBuffered, buffered);
    }
  }
  o.dropouts = d.player.dropouts.load();
  o.penalty = d.player.penalty.load();
  return o;
}
}  // namespace

Q_DECLARE_METATYPE(Arrival)

class PlayerStream : public QObject {
  Q_OBJECT
private slots:
  void init() { Clock::useVirtual(); }
  void cleanupTestCase() { Clock::useReal(); }
  void patterns_data();
  void patterns();
  void stalls_data();
  void stalls();
};

void PlayerStream::patterns_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Arrival>("arrival");
  QTest::addColumn<double>("deviceSpeed");
  QTest::addColumn<double>("latencyCap");  // most audio buffered at the end, seconds
  const Arrival steady = [](int i) { return i * 0.01; };
  // Packets in clumps of three every 30 ms, as a congested link delivers them.
  const Arrival clumped = [](int i) { return (i / 3) * 0.03 + 0.03; };
  // Uneven but never late by more than 40 ms.
  const Arrival jittery = [](int i) { return i * 0.01 + 0.04 * std::fabs(std::sin(i * 12.9898)); };
  // At 5 s the studio sends 0.6 s more than real time at once, then goes on.
  const Arrival surge = [](int i) {
    return i < 500 ? i * 0.01 : i < 560 ? 5.0 : (i - 60) * 0.01;
  };
  for (int n : {128, 240, 512, 1024}) {
    // m = 84 ms; a call and a packet of slack on top of it.
    QTest::addRow("n=%d steady", n) << n << steady << 1.0 << 0.084 + 0.01 + n / kRate + 0.021;
    QTest::addRow("n=%d clumped", n) << n << clumped << 1.0 << 0.084 + 0.03 + n / kRate + 0.021;
    QTest::addRow("n=%d jittery", n) << n << jittery << 1.0 << 0.084 + 0.05 + n / kRate + 0.021;
    // The surge is trimmed back at once (beyond 3m + 4n).
    QTest::addRow("n=%d surge", n) << n << surge << 1.0 << 0.084 + 0.01 + n / kRate + 0.021;
    // A device 0.5 % slower than the studio: the excess is trimmed as it grows.
    QTest::addRow("n=%d slow device", n) << n << steady << 0.995 << 0.084 + 0.2 + n / kRate + 0.021;
  }
}

void PlayerStream::patterns() {
  QFETCH(int, n);
  QFETCH(Arrival, arrival);
  QFETCH(double, deviceSpeed);
  QFETCH(double, latencyCap);
  const Outcome o = play(n, 12.0, arrival, deviceSpeed);
  QCOMPARE(o.dropouts, int64_t(0));
  QCOMPARE(o.silentCalls, 0);
  QVERIFY2(o.maxBuffered <= latencyCap,
           qPrintable(QString("buffered up to %1 s, cap %2 s").arg(o.maxBuffered).arg(latencyCap)));
  QVERIFY(o.minBuffered >= 0.0);
}

void PlayerStream::stalls_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("stall");
  QTest::addColumn<int64_t>("dropouts");
  QTest::addColumn<int64_t>("penalty");
  for (int n : {128, 240, 512, 1024}) {
    // A 150 ms hole in the stream: the buffer runs dry, data comes back within 1 s.
    QTest::addRow("n=%d, one 150 ms stall", n) << n << 0.15 << int64_t(1) << int64_t(1440);
    // 2 s without data: the dry buffer is counted when data returns, but the
    // gap is too long to be the network's fault: no penalty.
    QTest::addRow("n=%d, 2 s pause", n) << n << 2.0 << int64_t(1) << int64_t(0);
  }
}

void PlayerStream::stalls() {
  QFETCH(int, n);
  QFETCH(double, stall);
  QFETCH(int64_t, dropouts);
  QFETCH(int64_t, penalty);
  // From packet 300 (3 s in) every packet comes `stall` seconds late.
  const Arrival late = [stall](int i) { return i * 0.01 + (i >= 300 ? stall : 0.0); };
  const Outcome o = play(n, 6.0, late);
  QCOMPARE(o.dropouts, dropouts);
  QCOMPARE(o.penalty, penalty);
}

QTEST_GUILESS_MAIN(PlayerStream)
#include "tst_player_stream.moc"
