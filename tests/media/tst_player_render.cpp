// The render callback in virtual time: rebuffering, underruns, cut markers, every
// trim rule with its crossfade, mono and peaks, status, muting and rates.
#include <QtTest>

#include "PlayerDriver.h"

#include <cmath>

namespace {
constexpr double kT0 = 1.0e9;
constexpr int64_t kH = 960;  // 20 ms slack at 48 kHz
}  // namespace

class PlayerRender : public QObject {
  Q_OBJECT
private slots:
  void init() { Clock::useVirtual(kT0); }
  void cleanupTestCase() { Clock::useReal(); }

  void rebuffering_data();
  void rebuffering();
  void underrun_data();
  void underrun();
  void cutMarker_data();
  void cutMarker();
  void cutNeverGoesBack_data();
  void cutNeverGoesBack();
  void graceTrims_data();
  void graceTrims();
  void afterGraceTrims_data();
  void afterGraceTrims();
  void hardTrimLimit_data();
  void hardTrimLimit();
  void periodicCheck_data();
  void periodicCheck();
  void crossfade_data();
  void crossfade();
  void monoAndPeaks();
  void status();
  void muting();
  void rates_data();
  void rates();
};

void PlayerRender::rebuffering_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("baseTarget");
  QTest::addColumn<int>("penalty");
  QTest::addColumn<int>("m");
  for (int n : {128, 240, 512, 1024}) {
    QTest::addRow("n=%d, 4 ms", n) << n << 0.004 << 0 << 4032;
    QTest::addRow("n=%d, 4 ms, penalty at cap", n) << n << 0.004 << 7200 << 11232;
    QTest::addRow("n=%d, 30 ms", n) << n << 0.03 << 0 << 5280;
  }
}

void PlayerRender::rebuffering() {
  QFETCH(int, n);
  QFETCH(double, baseTarget);
  QFETCH(int, penalty);
  QFETCH(int, m);
  PlayerDriver d;
  d.player.baseTarget = baseTarget;
  d.player.start(48000);
  d.player.penalty = penalty;
  d.feedRamp(m + n - 1);
  d.render(n);
  QVERIFY(d.outputSilent());
  QVERIFY(d.player.rebuf);
  QCOMPARE(d.player.rd, int64_t(0));
  d.feedRamp(1000);
  const int64_t first = d.player.wr - (m + n);
  d.render(n);
  QVERIFY(!d.player.rebuf);
  QCOMPARE(d.avail(), int64_t(m));
  QCOMPARE(d.outL[0], rampValue(first));
  QCOMPARE(d.outR[size_t(n - 1)], -rampValue(first + n - 1));
}

void PlayerRender::underrun_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("sinceData");
  QTest::addColumn<bool>("marked");
  for (int n : {128, 240, 512, 1024}) {
    QTest::addRow("n=%d, data 0.1 s ago", n) << n << 0.1 << true;
    QTest::addRow("n=%d, data 0.3 s ago", n) << n << 0.3 << false;
  }
}

void PlayerRender::underrun() {
  QFETCH(int, n);
  QFETCH(double, sinceData);
  QFETCH(bool, marked);
  PlayerDriver d;
  d.startPlaying(n);
  while (d.avail() >= n) d.render(n);
  const int64_t rd = d.player.rd;
  Clock::advance(sinceData);
  const double dry = Clock::now();
  d.render(n);
  QVERIFY(d.outputSilent());
  QVERIFY(d.player.rebuf);
  QCOMPARE(d.player.rd, rd);
  QCOMPARE(bool(d.player.pending), marked);
  // Dry calls go on while nothing comes; the dropout keeps the time of the
  // first, so data 1.02 s after it (0.97 s after the last dry call) is no
  // close dropout and earns no latency.
  for (int i = 0; i < 20; ++i) {
    Clock::advance(0.05);
    d.render(n);
    QVERIFY(d.outputSilent());
  }
  QCOMPARE(bool(d.player.pending), marked);
  if (marked) QCOMPARE(*d.player.pending, dry);
  Clock::advance(0.02);
  d.feedRamp(n);
  QCOMPARE(d.player.dropouts.load(), int64_t(marked ? 1 : 0));
  QCOMPARE(d.player.penalty.load(), int64_t(0));
}

void PlayerRender::cutMarker_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("after");   // frames written from the marker on
  QTest::addColumn<bool>("jumps");
  QTest::newRow("n=240, 1000 after: jump") << 240 << 1000 << true;
  QTest::newRow("n=240, 100 after: discarded") << 240 << 100 << false;
  QTest::newRow("n=1024, exactly n after: jump") << 1024 << 1024 << true;
  QTest::newRow("n=1024, n-1 after: discarded") << 1024 << 1023 << false;
}

void PlayerRender::cutMarker() {
  QFETCH(int, n);
  QFETCH(int, after);
  QFETCH(bool, jumps);
  PlayerDriver d;
  d.startPlaying(n);
  const int64_t rd = d.player.rd;
  const int64_t marker = d.player.wr;
  d.feedRamp(after, StudioAudioFlags::playing | StudioAudioFlags::cut);
  QCOMPARE(d.player.cut, marker);
  d.render(n);
  QCOMPARE(d.player.cut, int64_t(-1));
  const int64_t from = jumps ? marker : rd;
  QCOMPARE(d.player.rd, from + n);
  for (int i = 0; i < n; ++i) QCOMPARE(d.outL[size_t(i)], rampValue(from + i));  // no crossfade
}

// A cut marker still waiting when the ring was emptied (a resync, an overflow)
// never takes the read position back to audio the emptying dropped: the next
// call stays silent and rebuffers from new audio only.
void PlayerRender::cutNeverGoesBack_data() {
  QTest::addColumn<bool>("overflow");  // else a resync
  QTest::newRow("cut, resync, render") << false;
  QTest::newRow("cut, ring overflow, render") << true;
}

void PlayerRender::cutNeverGoesBack() {
  QFETCH(bool, overflow);
  constexpr int n = 240;
  PlayerDriver d;
  d.startPlaying(n);
  d.feedRamp(int(d.target()) + 2 * n, StudioAudioFlags::playing | StudioAudioFlags::cut);
  if (overflow) {
    d.feedRamp(int(Player::kOverflowFrames));
  } else {
    d.player.resync();
  }
  QVERIFY(d.player.rebuf);
  const int64_t emptiedAt = d.player.wr;
  d.render(n);
  QVERIFY(d.outputSilent());
  QCOMPARE(d.player.rd, emptiedAt);
  QVERIFY(d.player.rebuf);
  // What plays next is audio written after the emptying.
  d.feedRamp(int(d.target()) + n);
  d.render(n);
  QVERIFY(!d.player.rebuf);
  QVERIFY(d.player.rd - n >= emptiedAt);
  QCOMPARE(d.outL[0], rampValue(d.player.rd - n));
}

// A trim rule is checked by what one render call leaves buffered.
void PlayerRender::graceTrims_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("startedAgo");
  QTest::addColumn<int>("surplus");  // frames above m + n when the call comes
  QTest::addColumn<bool>("trimmed");  // to m + n (m left after the call)
  for (int n : {128, 240, 512, 1024}) {
    QTest::addRow("n=%d, 1 s in, 2 s over", n) << n << 1.0 << 96000 << true;
    QTest::addRow("n=%d, 1 s in, 1 s + 1 over", n) << n << 1.0 << 48001 << true;
    QTest::addRow("n=%d, 1 s in, exactly 1 s over", n) << n << 1.0 << 48000 << false;
    QTest::addRow("n=%d, 3.9 s in, 0.5 s over", n) << n << 3.9 << 24000 << false;
    QTest::addRow("n=%d, 4 s in, 0.5 s over", n) << n << 4.0 << 24000 << true;
    QTest::addRow("n=%d, 4 s in, h + 1 over", n) << n << 4.0 << int(kH) + 1 << true;
    QTest::addRow("n=%d, 4 s in, h over", n) << n << 4.0 << int(kH) << false;
  }
}

void PlayerRender::graceTrims() {
  QFETCH(int, n);
  QFETCH(double, startedAgo);
  QFETCH(int, surplus);
  QFETCH(bool, trimmed);
  PlayerDriver d;
  d.startPlaying(n);
  const int64_t m = d.target();
  Clock::advance(startedAgo);
  d.feedRamp(int(m + n + surplus - d.avail()));
  d.render(n);
  QCOMPARE(d.avail(), trimmed ? m : m + surplus);
  QCOMPARE(d.player.graceDone, startedAgo >= 4.0);
  QCOMPARE(d.player.lastTrim, Clock::now());
  QVERIFY(!d.player.overSince);
}

void PlayerRender::afterGraceTrims_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("surplus");       // frames above m + n at each call
  QTest::addColumn<double>("heldFor");    // between the first and the second call
  QTest::addColumn<int>("firstLeft");     // frames over m after the first call
  QTest::addColumn<int>("secondLeft");    // ... and after the second
  // With a 150 ms target m is 11 040 frames, so 0.3 s over target stays below
  // 3m + 4n (the hard limit); -1 stands for just beyond that limit.
  for (int n : {128, 240, 512, 1024}) {
    QTest::addRow("n=%d, 0.3 s over, held 1.01 s: soft trim", n)
        << n << 14400 << 1.01 << 14400 << int(kH);
    QTest::addRow("n=%d, 0.3 s over, held 1.0 s: waits", n) << n << 14400 << 1.0 << 14400 << 14400;
    QTest::addRow("n=%d, 0.2 s over: not over", n) << n << 9600 << 1.01 << 9600 << 9600;
    QTest::addRow("n=%d, beyond 3m + 4n: hard trim at once", n) << n << -1 << 0.0 << 0 << 0;
  }
}

void PlayerRender::afterGraceTrims() {
  QFETCH(int, n);
  QFETCH(int, surplus);
  QFETCH(double, heldFor);
  QFETCH(int, firstLeft);
  QFETCH(int, secondLeft);
  PlayerDriver d;
  d.player.baseTarget = 0.15;
  d.startPlaying(n);
  const int64_t m = d.target();
  if (surplus < 0) surplus = int(2 * m + 3 * n + 1);
  Clock::advance(4.0);
  d.feedRamp(n);
  d.render(n);  // the grace period ends; lastTrim = now
  QVERIFY(d.player.graceDone);
  const double graceEnd = Clock::now();

  Clock::advance(0.5);
  d.feedRamp(int(m + n + surplus - d.avail()));
  d.render(n);
  QCOMPARE(d.avail() - m, int64_t(firstLeft));
  const bool holding = surplus > 9600 && firstLeft == surplus;
  QCOMPARE(bool(d.player.overSince), holding);

  Clock::advance(heldFor);
  d.feedRamp(int(m + n + surplus - d.avail()));
  d.render(n);
  QCOMPARE(d.avail() - m, int64_t(secondLeft));
  QCOMPARE(bool(d.player.overSince), holding && secondLeft == surplus);
  QCOMPARE(d.player.lastTrim, graceEnd);  // no periodic check within 5 s
}

// The hard limit itself: exactly 3m + 4n buffered is not beyond it (the soft
// rule only starts holding), one frame more is cut back to m at once.
void PlayerRender::hardTrimLimit_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("beyond");  // frames above 3m + 4n
  QTest::addColumn<bool>("trimmed");
  for (int n : {240, 1024}) {
    QTest::addRow("n=%d, exactly 3m + 4n", n) << n << 0 << false;
    QTest::addRow("n=%d, 3m + 4n + 1", n) << n << 1 << true;
  }
}

void PlayerRender::hardTrimLimit() {
  QFETCH(int, n);
  QFETCH(int, beyond);
  QFETCH(bool, trimmed);
  PlayerDriver d;
  d.player.baseTarget = 0.15;
  d.startPlaying(n);
  const int64_t m = d.target();
  Clock::advance(4.0);
  d.feedRamp(n);
  d.render(n);  // the grace period ends
  Clock::advance(0.5);
  const int64_t buffered = 3 * m + 4 * n + beyond;
  d.feedRamp(int(buffered - d.avail()));
  d.render(n);
  QCOMPARE(d.avail(), trimmed ? m : buffered - n);
  QCOMPARE(bool(d.player.overSince), !trimmed);
}

void PlayerRender::periodicCheck_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("sinceCheck");
  QTest::addColumn<int>("surplus");  // above m + n, below the 0.2 s rule
  QTest::addColumn<bool>("checked");
  QTest::addColumn<bool>("trimmed");
  for (int n : {128, 240, 512, 1024}) {
    QTest::addRow("n=%d, 5.01 s, h + 50 over", n) << n << 5.01 << int(kH) + 50 << true << true;
    QTest::addRow("n=%d, 5.01 s, h over", n) << n << 5.01 << int(kH) << true << false;
    QTest::addRow("n=%d, 4.9 s, h + 50 over", n) << n << 4.9 << int(kH) + 50 << false << false;
  }
}

void PlayerRender::periodicCheck() {
  QFETCH(int, n);
  QFETCH(double, sinceCheck);
  QFETCH(int, surplus);
  QFETCH(bool, checked);
  QFETCH(bool, trimmed);
  PlayerDriver d;
  d.startPlaying(n);
  const int64_t m = d.target();
  Clock::advance(4.0);
  d.render(n);  // the grace period ends; lastTrim = now
  const double graceEnd = Clock::now();
  Clock::advance(sinceCheck);
  d.feedRamp(int(m + n + surplus - d.avail()));
  d.render(n);
  QCOMPARE(d.avail(), trimmed ? m : m + surplus);
  QCOMPARE(d.player.lastTrim, checked ? Clock::now() : graceEnd);
}

void PlayerRender::crossfade_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("fade");
  QTest::newRow("n=128 blends all") << 128 << 128;
  QTest::newRow("n=240 blends all") << 240 << 240;
  QTest::newRow("n=512 blends 256") << 512 << 256;
  QTest::newRow("n=1024 blends 256") << 1024 << 256;
}

void PlayerRender::crossfade() {
  QFETCH(int, n);
  QFETCH(int, fade);
  PlayerDriver d;
  d.startPlaying(n);
  Clock::advance(4.0);
  d.render(n);
  const int64_t m = d.target();
  const int64_t from = d.player.rd;
  d.feedRamp(int(3 * m + 4 * n + 1 - d.avail()));  // a hard trim
  d.render(n);
  const int64_t to = d.player.wr - m - n;
  QCOMPARE(d.player.rd, to + n);
  for (int i = 0; i < n; ++i) {
    float expected = rampValue(to + i);
    if (i < fade) {
      const float t = float(i) / float(fade);
      expected = expected * t + rampValue(from + i) * (1 - t);
    }
    QCOMPARE(d.outL[size_t(i)], expected);
    QCOMPARE(d.outR[size_t(i)], -expected);
  }
  // The next call plays on without a blend.
  d.render(n);
  QCOMPARE(d.outL[0], rampValue(to + n));
}

void PlayerRender::monoAndPeaks() {
  PlayerDriver d;
  d.player.start(48000);
  const int frames = int(d.target()) + 240;
  std::vector<float> pcm(size_t(2 * frames), 0.0f);
  for (int i = 0; i < frames; ++i) pcm[size_t(2 * i)] = 1.0f;
  StudioAudioPacketMaker maker(StudioAudioPacketMaker::Format::f32, 48000);
  d.player.feed(maker.make(pcm.data(), frames, 0, 0));
  d.player.mono = true;
  d.render(240);
  for (int i = 0; i < 240; ++i) {
    QCOMPARE(d.outL[size_t(i)], 0.5f);
    QCOMPARE(d.outR[size_t(i)], 0.5f);
  }
  const Player::Status first = d.player.status();
  QVERIFY(first.peakL >= 0.5f && first.peakR >= 0.5f);
  const Player::Status second = d.player.status();
  QCOMPARE(second.peakL, 0.0f);
  QCOMPARE(second.peakR, 0.0f);
}

void PlayerRender::status() {
  PlayerDriver d;
  d.player.start(48000);
  d.feedRamp(int(d.target()) + 480, StudioAudioFlags::playing, 10.0);
  d.render(240);
  Player::Status s = d.player.status();
  QVERIFY(s.playing && s.receiving);
  QCOMPARE(s.buffered, double(d.avail()) / 48000);
  QCOMPARE(s.position, 10.0 + double(d.player.rd) / 48000);  // posF = 0
  // Transport stopped: the position holds between packets.
  d.feedRamp(480, 0, 20.0);
  d.render(240);
  s = d.player.status();
  QVERIFY(!s.playing && s.receiving);
  QCOMPARE(s.position, 20.0);
  d.render(240);
  QCOMPARE(d.player.status().position, 20.0);
  // Data stops: not receiving, not playing, even with the playing bit.
  d.feedRamp(480, StudioAudioFlags::playing, 30.0);
  QVERIFY(d.player.status().playing);
  Clock::advance(0.41);
  s = d.player.status();
  QVERIFY(!s.playing && !s.receiving);
  QCOMPARE(s.position, 30.0);
}

void PlayerRender::muting() {
  PlayerDriver d;
  d.startPlaying(240);
  d.player.setMuted(true);
  QVERIFY(d.player.muted);
  d.feedRamp(1000);
  const int64_t rd = d.player.rd;
  d.player.setMuted(true);  // no change: nothing happens
  QCOMPARE(d.player.rd, rd);
  QVERIFY(!d.player.rebuf);
  d.player.setMuted(false);
  QVERIFY(!d.player.muted);
  QCOMPARE(d.player.rd, d.player.wr);
  QVERIFY(d.player.rebuf);
  // start() while muted builds nothing but still resets the grace period.
  d.player.setMuted(true);
  d.player.start(44100);
  QVERIFY(!d.player.graceDone);
  QCOMPARE(d.player.rate.load(), 44100.0);
}

void PlayerRender::rates_data() {
  QTest::addColumn<double>("rate");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("8 kHz") << 8000.0 << true;
  QTest::newRow("192 kHz") << 192000.0 << true;
  QTest::newRow("44.1 kHz") << 44100.0 << true;
  QTest::newRow("zero") << 0.0 << false;
  QTest::newRow("negative") << -48000.0 << false;
  QTest::newRow("just below 8 kHz") << 7999.0 << false;
  QTest::newRow("absurdly high") << 1.0e9 << false;
  QTest::newRow("not a number") << double(NAN) << false;
  QTest::newRow("infinite") << double(INFINITY) << false;
}

void PlayerRender::rates() {
  QFETCH(double, rate);
  QFETCH(bool, accepted);
  PlayerDriver d;
  d.player.start(32000);
  d.player.start(rate);
  QCOMPARE(d.player.rate.load(), accepted ? rate : 32000.0);
  // Whatever was asked, the ring can finish rebuffering and play.
  const int64_t m = d.target();
  QVERIFY(m + 1024 < Player::kOverflowFrames);
  d.feedRamp(int(m) + 1024);
  d.render(1024);
  QVERIFY(!d.player.rebuf);
  QCOMPARE(d.player.status().buffered, double(m) / d.player.rate.load());
}

QTEST_GUILESS_MAIN(PlayerRender)
#include "tst_player_render.moc"
