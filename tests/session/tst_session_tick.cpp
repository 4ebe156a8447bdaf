// The tick's arithmetic in virtual time, from a player status set by hand:
// levels, decibels and their hold, the level history, the automatic latency
// pick, the delay, the song clock, hearing, and dropout counting.
#include "SessionFixture.h"

#include "media/Player.h"
#include "media/StudioAudioFlags.h"
#include "platform/Clock.h"

#include <QtTest>

#include <cmath>

namespace {
constexpr double kStart = 1.0e9;
constexpr double kTick = 1.0 / 30;

// What the player's next status() reports.
struct Heard {
  float peakL = 0, peakR = 0;
  double position = 0;
  bool playing = false;
  bool receiving = true;
  double buffered = 0;
};

void setStatus(Player& p, const Heard& h) {
  std::lock_guard guard(p.lock);
  p.pkL = h.peakL;
  p.pkR = h.peakR;
  p.posF = p.rd;  // the position is that of the frame now heard
  p.posS = h.position;
  p.posFl = h.playing ? StudioAudioFlags::playing : 0;
  p.lastData = h.receiving ? Clock::now() : Clock::kDistantPast;
  p.wr = p.rd + int64_t(std::llround(h.buffered * p.rate.load()));
}

struct TickFixture {
  SessionFixture f;
  std::unique_ptr<Session> s;
  TickFixture() {
    Clock::useVirtual(kStart);
    s = f.make();
  }
  Player& player() { return s->player(); }
  void tick(const Heard& h) {
    setStatus(player(), h);
    s->tick();
  }
};
}  // namespace

class SessionTickTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { Clock::useReal(); }
  void levels_data();
  void levels();
  void history();
  void autoPick_data();
  void autoPick();
  void delay_data();
  void delay();
  void songClock();
  void hearing();
  void dropouts_data();
  void dropouts();
  void unstableWindow();
  void relookup_data();
  void relookup();
};

void SessionTickTest::levels_data() {
  QTest::addColumn<float>("holdBefore");
  QTest::addColumn<float>("peak");
  QTest::addColumn<float>("db");
  QTest::addColumn<float>("level");
  QTest::newRow("full scale") << -90.0f << 1.0f << 0.0f << 1.0f;
  QTest::newRow("-60 dB shows as 0") << -90.0f << 0.001f << -60.0f << 0.0f;
  QTest::newRow("half scale") << -90.0f << 0.5f << -6.0206f << 0.89966f;
  QTest::newRow("silence after -10 dB falls 1.4") << -10.0f << 0.0f << -11.4f << 0.81f;
  QTest::newRow("a lower peak within the fall") << -10.0f << 0.3f << -10.4576f << 0.82571f;
  QTest::newRow("a peak far below falls only 1.4") << -10.0f << 0.01f << -11.4f << 0.81f;
  QTest::newRow("a higher peak jumps up") << -30.0f << 0.5f << -6.0206f << 0.89966f;
  QTest::newRow("the floor") << -90.0f << 0.0f << -90.0f << 0.0f;
}

void SessionTickTest::levels() {
  QFETCH(float, holdBefore);
  QFETCH(float, peak);
  QFETCH(float, db);
  QFETCH(float, level);
  TickFixture t;
  t.s->holdL = holdBefore;
  t.s->holdR = holdBefore;
  t.tick({.peakL = peak, .peakR = peak / 2});
  QVERIFY(std::fabs(t.s->dbL() - db) < 1e-3f);
  QVERIFY(std::fabs(t.s->levelL() - level) < 1e-4f);
  QCOMPARE(t.s->holdL, t.s->dbL());
}

// Each tick puts the new level in front of its row; rows keep 56 entries. The
// hold falls 1.4 dB per tick after a peak.
void SessionTickTest::history() {
  TickFixture t;
  t.tick({.peakL = 1.0f, .peakR = 0.1f});
  t.tick({});
  t.tick({});
  const auto& h = t.s->history();
  QCOMPARE(h.size(), 2);
  QCOMPARE(h[0].size(), Session::kHistoryLength);
  QCOMPARE(h[1].size(), Session::kHistoryLength);
  QVERIFY(std::fabs(h[0][2] - 1.0f) < 1e-6f);
  QVERIFY(std::fabs(h[0][1] - (60 - 1.4f) / 60) < 1e-5f);
  QVERIFY(std::fabs(h[0][0] - (60 - 2.8f) / 60) < 1e-5f);
  QVERIFY(std::fabs(h[1][2] - (60 - 20.0f) / 60) < 1e-5f);
  QCOMPARE(h[0][3], 0.0f);
  QCOMPARE(t.s->dbL(), -2.8f);
}

void SessionTickTest::autoPick_data() {
  QTest::addColumn<int>("latency");
  QTest::addColumn<qint64>("penalty");
  QTest::addColumn<QString>("pick");
  QTest::newRow("no penalty: 0.084 s") << 0 << qint64(0) << "Low";
  QTest::newRow("3360 frames: 0.154 s") << 0 << qint64(3360) << "Medium";
  QTest::newRow("4000 frames: 0.167 s") << 0 << qint64(4000) << "High";
  QTest::newRow("just below 0.10 s") << 0 << qint64(767) << "Low";
  QTest::newRow("just above 0.10 s") << 0 << qint64(769) << "Medium";
  QTest::newRow("another choice keeps the pick") << 2 << qint64(4000) << "Low";
}

void SessionTickTest::autoPick() {
  QFETCH(int, latency);
  QFETCH(qint64, penalty);
  QFETCH(QString, pick);
  TickFixture t;
  t.s->setLatency(latency);
  t.player().penalty = penalty;
  t.tick({});
  QCOMPARE(t.s->autoPick(), pick);
}

void SessionTickTest::delay_data() {
  QTest::addColumn<bool>("receiving");
  QTest::addColumn<double>("buffered");
  QTest::addColumn<int>("delayMs");
  QTest::newRow("0.0405 s buffered") << true << 0.0405 << 50;
  QTest::newRow("empty ring") << true << 0.0 << 10;
  QTest::newRow("not receiving keeps the last") << false << 0.5 << 123;
}

void SessionTickTest::delay() {
  QFETCH(bool, receiving);
  QFETCH(double, buffered);
  QFETCH(int, delayMs);
  TickFixture t;
  t.s->setDelayMs(123);
  t.tick({.receiving = receiving, .buffered = buffered});
  QCOMPARE(t.s->delayMs(), delayMs);
}

// Without a studio position the session counts its own time while something
// plays or sounds; a studio position shows as it is and resets the own clock.
void SessionTickTest::songClock() {
  TickFixture t;
  t.tick({.playing = true});  // the first tick only starts the clock
  QCOMPARE(t.s->songSec(), 0.0);
  Clock::advance(0.5);
  t.tick({.playing = true});
  QCOMPARE(t.s->songSec(), 0.5);
  QVERIFY(t.s->songPlaying());
  Clock::advance(0.25);
  t.tick({.peakL = 0.5f, .playing = false});  // not playing, but sounding
  QCOMPARE(t.s->songSec(), 0.75);
  QVERIFY(!t.s->songPlaying());
  Clock::advance(1.0);
  t.tick({.peakL = 0.0005f});  // neither: the own clock stands
  QCOMPARE(t.s->songSec(), 0.75);
  Clock::advance(kTick);
  t.tick({.position = 12.5, .playing = true});
  QCOMPARE(t.s->songSec(), 12.5);
  QCOMPARE(t.s->ownSec, 0.0);
  Clock::advance(0.5);
  t.tick({.playing = true});  // the studio stopped sending one: from 0 again
  QCOMPARE(t.s->songSec(), 0.5);
}

// Sound is heard for 3 s after the last audible peak; a pause freezes it.
void SessionTickTest::hearing() {
  TickFixture t;
  t.tick({.peakL = 0.5f});
  QVERIFY(t.s->hearing());
  const double heard = t.s->heardAt;
  Clock::advance(2.9);
  t.tick({});
  QVERIFY(t.s->hearing());
  Clock::advance(0.2);
  t.tick({.peakL = 0.5f, .receiving = false});  // a leftover peak without data is not sound
  QVERIFY(!t.s->hearing());
  QCOMPARE(t.s->heardAt, heard);

  t.s->setPaused(true);
  t.tick({.peakL = 0.5f});
  QVERIFY(!t.s->hearing());
  QCOMPARE(t.s->heardAt, heard);
}

void SessionTickTest::dropouts_data() {
  QTest::addColumn<bool>("playing");
  QTest::addColumn<bool>("paused");
  QTest::addColumn<double>("sinceStart");  // seconds since the transport started
  QTest::addColumn<int>("growth");
  QTest::addColumn<int>("counted");
  QTest::newRow("4 s after the start") << true << false << 4.0 << 1 << 1;
  QTest::newRow("2 s after the start") << true << false << 2.0 << 1 << 0;
  QTest::newRow("five at once count once") << true << false << 4.0 << 5 << 1;
  QTest::newRow("transport stopped") << false << false << 4.0 << 1 << 0;
  QTest::newRow("listener paused") << true << true << 4.0 << 1 << 0;
  QTest::newRow("no change") << true << false << 4.0 << 0 << 0;
}

void SessionTickTest::dropouts() {
  QFETCH(bool, playing);
  QFETCH(bool, paused);
  QFETCH(double, sinceStart);
  QFETCH(int, growth);
  QFETCH(int, counted);
  TickFixture t;
  t.tick({.playing = playing});  // a transport that starts: quiet for 3 s
  t.s->setPaused(paused);
  Clock::advance(sinceStart);
  t.player().dropouts += growth;
  t.tick({.playing = playing});
  QCOMPARE(t.s->dropTimes.size(), counted);
  QCOMPARE(t.s->lastDrops, growth);
}

// Three counted dropouts within 20 s make a live session unstable until the
// oldest is 20 s old; outside `live` it is never unstable.
void SessionTickTest::unstableWindow() {
  TickFixture t;
  t.s->setSongPlaying(true);
  t.s->quietUntil = Clock::kDistantPast;
  for (int i = 0; i < 3; ++i) {
    t.player().dropouts += 1;
    t.tick({.playing = true});
    QVERIFY(!t.s->unstable());  // not live
    Clock::advance(1);
  }
  QCOMPARE(t.s->dropTimes.size(), 3);
  t.s->setState({Session::State::live});
  t.tick({.playing = true});
  QVERIFY(t.s->unstable());
  Clock::advance(20 - 3 - 0.001);  // the oldest is just under 20 s old
  t.tick({.playing = true});
  QVERIFY(t.s->unstable());
  Clock::advance(0.002);
  t.tick({.playing = true});
  QVERIFY(!t.s->unstable());
}

void SessionTickTest::relookup_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<bool>("everLive");
  QTest::addColumn<QString>("statusName");
  QTest::addColumn<double>("sinceLookup");
  QTest::addColumn<bool>("looksUp");
  const int connecting = Session::State::connecting;
  QTest::newRow("reconnecting by name") << connecting << true << "owl" << 15.5 << true;
  QTest::newRow("within 15 s of the last") << connecting << true << "owl" << 14.5 << false;
  QTest::newRow("never live") << connecting << false << "owl" << 15.5 << false;
  QTest::newRow("joined by link") << connecting << true << "" << 15.5 << false;
  QTest::newRow("offline") << int(Session::State::offline) << true << "owl" << 15.5 << false;
}

// While a session joined by name reconnects, the studio's status is asked again
// at most once in 15 s.
void SessionTickTest::relookup() {
  QFETCH(int, state);
  QFETCH(bool, everLive);
  QFETCH(QString, statusName);
  QFETCH(double, sinceLookup);
  QFETCH(bool, looksUp);
  Clock::useVirtual(kStart);
  SessionFixture f;
  f.endpoints.statusRoot = QUrl("http://127.0.0.1:9/");  // nothing answers; the answer is not what is tested
  const auto s = f.make();
  s->setState({Session::State::Kind(state)});
  s->setEverLive(everLive);
  s->setStatusName(statusName);
  s->lastLookup = kStart - sinceLookup;
  s->tick();
  QCOMPARE(s->lastLookup == kStart, looksUp);
}

QTEST_GUILESS_MAIN(SessionTickTest)
#include "tst_session_tick.moc"
