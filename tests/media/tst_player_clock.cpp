// Latency control measures its durations on a clock that never steps: the system
// time set back or ahead (the wall clock stepping in virtual time) neither
// stretches the grace period nor holds back or hastens a trim, and a stream that
// keeps coming still counts as receiving.
#include <QtTest>

#include "PlayerDriver.h"

namespace {
constexpr double kT0 = 1.0e9;
constexpr int kN = 240;        // frames per render call
constexpr int kHalfSecond = 24000;
constexpr int kOver = 14400;   // 0.3 s over target: a soft trim once held for 1 s
constexpr int64_t kH = 960;    // 20 ms slack at 48 kHz
}  // namespace

class PlayerClock : public QObject {
  Q_OBJECT
private slots:
  void init() { Clock::useVirtual(kT0); }
  void cleanupTestCase() { Clock::useReal(); }

  void wallClockSteps_data();
  void wallClockSteps();
};

void PlayerClock::wallClockSteps_data() {
  QTest::addColumn<double>("step");  // seconds, at every stage below
  QTest::newRow("back an hour") << -3600.0;
  QTest::newRow("ahead an hour") << 3600.0;
  QTest::newRow("back two seconds") << -2.0;
  QTest::newRow("ahead two seconds") << 2.0;
}

void PlayerClock::wallClockSteps() {
  QFETCH(double, step);
  PlayerDriver d;
  d.player.baseTarget = 0.15;  // 0.3 s over stays below the hard limit
  d.startPlaying(kN);
  const int64_t m = d.target();

  // The grace period: 0.5 s of surplus stays for 4 s after the start, then goes.
  Clock::stepWall(step);
  Clock::advance(3.9);
  d.feedRamp(int(m + kN + kHalfSecond - d.avail()));
  d.render(kN);
  QVERIFY(!d.player.graceDone);
  QCOMPARE(d.avail(), m + kHalfSecond);
  Clock::advance(0.1);
  d.feedRamp(kN);
  d.render(kN);
  QVERIFY(d.player.graceDone);
  QCOMPARE(d.avail(), m);

  // A soft trim: 0.3 s over target held 0.5 s stays, held 1.1 s goes.
  Clock::advance(0.5);
  d.feedRamp(int(m + kN + kOver - d.avail()));
  d.render(kN);
  QCOMPARE(d.avail(), m + kOver);
  Clock::stepWall(step);
  Clock::advance(0.5);
  d.feedRamp(kN);
  d.render(kN);
  QCOMPARE(d.avail(), m + kOver);
  QVERIFY(d.player.status().receiving);
  Clock::advance(0.6);
  d.feedRamp(kN);
  d.render(kN);
  QCOMPARE(d.avail(), m + kH);

  // The periodic check, more than 5 s after the grace period's end.
  Clock::stepWall(step);
  Clock::advance(3.5);
  d.feedRamp(int(m + kN + kH + 50 - d.avail()));
  d.render(kN);
  QCOMPARE(d.avail(), m);
}

QTEST_GUILESS_MAIN(PlayerClock)
#include "tst_player_clock.moc"
