// The level display's drawing, checked by sampling the pixels of frames drawn at
// fixed times and inputs, and the frame arithmetic that feeds it.
#include "CircleCanvas.h"
#include "design/FormatDuration.h"

#include <QDir>
#include <QTest>
#include <limits>

using namespace v2circle;

namespace {

constexpr double kPi = std::numbers::pi;

bool isAccentish(const QColor& c) { return c.blue() > 150 && c.blue() > c.red() + 60; }
bool isBright(const QColor& c) { return c.lightness() > 140; }
bool isAlertRed(const QColor& c) { return c.red() > 150 && c.red() > c.green() + 60 && c.red() > c.blue() + 40; }

V2CircleFrame liveFrame(double t)
{
  V2CircleFrame f;
  f.t = t;
  f.isLive = true;
  f.levels = {0, 0};
  f.decibels = {-90, -90};
  f.label = "LIVE";
  return f;
}

void saveScreenshot(const QImage& image, const QString& name)
{
  QDir().mkpath(SCREENSHOT_DIR);
  image.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name));
}

} // namespace

class CircleRenderTest : public QObject {
  Q_OBJECT

private slots:
  void durations_data()
  {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("under a minute, truncated") << 59.9 << "0:59";
    QTest::newRow("last second before the hour") << 3599.0 << "59:59";
    QTest::newRow("one hour") << 3600.0 << "1:00:00";
    QTest::newRow("ten hours") << 36000.0 << "10:00:00";
    QTest::newRow("negative counts as zero") << -4.0 << "0:00";
    QTest::newRow("not a number counts as zero") << std::numeric_limits<double>::quiet_NaN() << "0:00";
    QTest::newRow("infinity stays within 64 bits") << std::numeric_limits<double>::infinity()
                                                  << "2555555555555555:33:20";
  }
  void durations()
  {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatDuration(seconds), text);
  }

  void frameStep_data()
  {
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("dt");
    const double t = 8.0e8; // a time stamp of today's size, where float would lose the step
    QTest::newRow("first frame") << 0.0 << t << 0.0;
    QTest::newRow("a 60 Hz frame") << t << t + 1.0 / 60 << 1.0 / 60;
    QTest::newRow("clock went back") << t << t - 1 << 0.0;
    QTest::newRow("hidden window, capped") << t << t + 5 << 0.1;
    QTest::newRow("exactly the cap") << t << t + 0.1 << 0.1;
  }
  void frameStep()
  {
    QFETCH(double, last);
    QFETCH(double, now);
    QFETCH(double, dt);
    V2BarState mem;
    mem.t = last;
    QVERIFY(std::abs(stepFrame(mem, now) - dt) < 1e-6); // a double keeps microseconds
    QCOMPARE(mem.t, now);
  }

  // attack = min(22 dt, 1) toward a higher target, release = min(9 dt, 1) toward a lower.
  void liveSmoothing_data()
  {
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("target");
    QTest::addColumn<double>("dt");
    QTest::addColumn<float>("after");
    QTest::newRow("first frame keeps the state") << 0.0f << 1.0f << 0.0 << 0.0f;
    QTest::newRow("attack, 10 ms") << 0.0f << 1.0f << 0.01 << 0.22f;
    QTest::newRow("attack after a long gap reaches the target") << 0.2f << 0.9f << 0.1 << 0.9f;
    QTest::newRow("release, 10 ms") << 1.0f << 0.0f << 0.01 << 0.91f;
    QTest::newRow("release after a long gap covers 90 %") << 1.0f << 0.0f << 0.1 << 0.1f;
  }
  void liveSmoothing()
  {
    QFETCH(float, from);
    QFETCH(float, target);
    QFETCH(double, dt);
    QFETCH(float, after);
    V2BarState mem;
    mem.bar.fill(from);
    std::array<float, kBars> spectrum;
    spectrum.fill(target);
    smooth(mem, spectrum, true, dt, 0);
    for (float v : mem.bar)
      QVERIFY2(std::abs(v - after) < 1e-5f, qPrintable(QString::number(v)));
  }

  // Through the renderer: a new display's first live frame draws from zeros, the next
  // frame a long gap later jumps to the spectrum; going idle replaces it with the sweep.
  void stateAcrossFrames()
  {
    CircleCanvas canvas;
    V2BarState mem;
    const double t = 8.0e8;
    V2CircleFrame f = liveFrame(t);
    f.spectrum.fill(0.8f);
    canvas.draw(f, mem);
    QCOMPARE(mem.t, t);
    QCOMPARE(mem.bar[0], 0.0f);
    QVERIFY(canvas.count(0, 140, 30, 15, isBright) == 0); // no petals yet

    f.t = t + 1;
    canvas.draw(f, mem);
    QCOMPARE(mem.bar[0], 0.8f);
    QCOMPARE(mem.bar[71], 0.8f);
    QVERIFY(canvas.count(0, 135, 30, 10, isBright) > 50); // petals all round

    f.isLive = false;
    f.t = timeWithSweepHead(kPi / 2);
    canvas.draw(f, mem);
    for (float v : mem.bar)
      QVERIFY(v <= 0.62f + 1e-6f);
  }

  // Idle: one bright head sweeps round; the band values follow the same sweep.
  void idleSweep_data()
  {
    QTest::addColumn<double>("head");
    QTest::newRow("down") << kPi / 2;
    QTest::newRow("left") << kPi;
    QTest::newRow("up") << 3 * kPi / 2;
    QTest::newRow("right") << 0.0;
  }
  void idleSweep()
  {
    QFETCH(double, head);
    CircleCanvas canvas;
    V2BarState mem;
    V2CircleFrame f;
    f.t = timeWithSweepHead(head);
    f.idle = true;
    canvas.draw(f, mem);
    // Just behind the head (smaller angles) the petals are long; opposite, none.
    const double behind = head - 0.15;
    QVERIFY(canvas.count(135 * std::cos(behind), 135 * std::sin(behind), 6, 6, isBright) > 5);
    QCOMPARE(canvas.count(135 * std::cos(behind + kPi), 135 * std::sin(behind + kPi), 6, 6, isBright), 0);
    QCOMPARE(canvas.count(150 * std::cos(behind + kPi), 150 * std::sin(behind + kPi), 6, 6, isAccentish), 0);
    if (head == kPi / 2)
      saveScreenshot(canvas.image, "circle_idle_head_down");
  }

  // The fill grows from the bottom of the track; thinner than half a point, none.
  void meterFill_data()
  {
    QTest::addColumn<float>("level");
    QTest::addColumn<bool>("bottomLit");
    QTest::addColumn<bool>("topLit");
    QTest::newRow("silent") << 0.0f << false << false;
    QTest::newRow("0.25 pt: no fill") << 0.005f << false << false;
    QTest::newRow("0.55 pt: a fill") << 0.011f << true << false;
    QTest::newRow("half") << 0.5f << true << false;
    QTest::newRow("over full is full") << 1.3f << true << true;
    QTest::newRow("not a number is empty") << std::numeric_limits<float>::quiet_NaN() << false << false;
  }
  void meterFill()
  {
    QFETCH(float, level);
    QFETCH(bool, bottomLit);
    QFETCH(bool, topLit);
    CircleCanvas canvas(364); // k = 1
    V2BarState mem;
    V2CircleFrame f = liveFrame(8.0e8);
    f.levels = {level, level};
    canvas.draw(f, mem);
    for (double x : {-52.0, 52.0}) {
      // The track's bottom pixel row is y = 13..14 below the centre.
      QCOMPARE(isAccentish(canvas.at(x, 13.5)), bottomLit);
      QCOMPARE(isAccentish(canvas.at(x, -33)), topLit);
    }
    QCOMPARE(v2circle::meterDrawsFill(v2circle::meterFill(level, 1)), bottomLit);
  }

  void readout_data()
  {
    QTest::addColumn<float>("db");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    QTest::newRow("-60 is silence") << -60.0f << "\u2013\u221E" << false;
    QTest::newRow("just above -60") << -59.96f << "-60.0" << false;
    QTest::newRow("quiet") << -23.44f << "-23.4" << false;
    QTest::newRow("just under the alert") << -0.11f << "-0.1" << false;
    QTest::newRow("-0.1 alerts") << -0.1f << "-0.1" << true;
    QTest::newRow("over full scale shows 0.0") << 2.5f << "0.0" << true;
    QTest::newRow("not a number is silence") << std::numeric_limits<float>::quiet_NaN() << "\u2013\u221E" << false;
  }
  void readout()
  {
    QFETCH(float, db);
    QFETCH(QString, text);
    QFETCH(bool, red);
    QCOMPARE(meterReadout(db), text);
    QCOMPARE(meterAlert(db), red);
    CircleCanvas canvas;
    V2BarState mem;
    V2CircleFrame f = liveFrame(8.0e8);
    f.decibels = {db, -30};
    canvas.draw(f, mem);
    QCOMPARE(canvas.count(-52, 34, 14, 5, isAlertRed) > 3, red);
    QCOMPARE(canvas.count(52, 34, 14, 5, isAlertRed), 0);
  }

  // Below 163.8 points on the short side: rings and petals only.
  void smallDisplay_data()
  {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("details");
    QTest::newRow("163 square") << 163 << 163 << false;
    QTest::newRow("164 square") << 164 << 164 << true;
    QTest::newRow("wide but short") << 400 << 160 << false;
    QTest::newRow("tall and wide enough") << 170 << 400 << true;
  }
  void smallDisplay()
  {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, details);
    CircleCanvas canvas(width, height);
    V2BarState mem;
    V2CircleFrame f = liveFrame(8.0e8);
    f.levels = {1, 1};
    f.label = "STANDBY";
    canvas.draw(f, mem);
    QCOMPARE(isAccentish(canvas.at(-52, 0)), details);
    QCOMPARE(isAccentish(canvas.at(52, 0)), details);
    QCOMPARE(canvas.count(0, 98, 40, 10, isBright) > 0, details); // the pill's label
    // The rings are always there: the inner ring's grey and the disc's accent rim.
    QVERIFY(canvas.at(0, -96).lightness() > 25);
    QVERIFY(isAccentish(canvas.at(0, 81.5)) || canvas.at(0, 81.5).blue() > 100);
  }

  // The clock replaces the pill; the pill shows when there is no clock.
  void clockAgainstPill_data()
  {
    QTest::addColumn<bool>("clock");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<bool>("clockShown");
    QTest::addColumn<bool>("pillShown");
    QTest::newRow("playing: clock") << true << "LIVE" << false << true << false;
    QTest::newRow("standby: pill") << false << "STANDBY" << false << false << true;
    QTest::newRow("join screen finding: pill") << false << "FINDING THE SESSION" << true << false << true;
    QTest::newRow("join screen empty label: nothing") << false << "" << true << false << false;
  }
  void clockAgainstPill()
  {
    QFETCH(bool, clock);
    QFETCH(QString, label);
    QFETCH(bool, idle);
    QFETCH(bool, clockShown);
    QFETCH(bool, pillShown);
    CircleCanvas canvas(400, 400);
    V2BarState mem;
    V2CircleFrame f = liveFrame(8.0e8);
    f.isLive = !idle;
    f.idle = idle;
    f.clock = clock;
    f.label = label;
    f.songSec = 754;
    canvas.draw(f, mem);
    QCOMPARE(canvas.count(0, -41, 22, 6, isBright) > 10, clockShown);
    QCOMPARE(canvas.count(0, 98, 60, 6, isBright) > 10, pillShown);
    // Meters, with their letters, only off the join screen.
    QCOMPARE(canvas.count(-52, 22.5, 5, 5, isBright) > 3, !idle);
    QCOMPARE(canvas.count(52, 22.5, 5, 5, isBright) > 3, !idle);
    if (clock)
      saveScreenshot(canvas.image, "circle_clock");
    if (idle && pillShown)
      saveScreenshot(canvas.image, "circle_finding");
  }

  // A live frame with a spectrum, high on the left, falling on the right, for the eye.
  void liveScreenshot()
  {
    CircleCanvas canvas(400, 400);
    V2BarState mem;
    V2CircleFrame f = liveFrame(8.0e8);
    for (int i = 0; i < kBands; ++i) {
      f.spectrum[i] = 0.9f - 0.6f * i / kBands;
      f.spectrum[kBands + i] = 0.4f + 0.3f * std::sin(i * 0.5);
    }
    f.levels = {0.72f, 0.45f};
    f.decibels = {-0.05f, -12.3f};
    f.clock = true;
    f.songSec = 3725;
    canvas.draw(f, mem);
    f.t += 0.1;
    canvas.draw(f, mem);
    saveScreenshot(canvas.image, "circle_live");
    // On the left, the loud low bands (near the bottom) reach further than the high
    // ones (near the top).
    const double low = kPi / 2 + 0.4, high = 3 * kPi / 2 - 0.4;
    const int lowCount = canvas.count(140 * std::cos(low), 140 * std::sin(low), 8, 8, isBright);
    const int highCount = canvas.count(140 * std::cos(high), 140 * std::sin(high), 8, 8, isBright);
    QVERIFY2(lowCount > 2 * highCount + 5, qPrintable(QString("%1 %2").arg(lowCount).arg(highCount)));
  }
};

QTEST_MAIN(CircleRenderTest)
#include "tst_circle_render.moc"
