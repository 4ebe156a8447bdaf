// Studio audio packets into the ring: formats, bookkeeping, voice-only, cut
// markers, overflow, hostile sizes and the dropout penalty.
#include <QtTest>

#include "PlayerDriver.h"

#include <cmath>
#include <limits>

using Format = StudioAudioPacketMaker::Format;

namespace {
// Masking to the low byte lets rows spell sample bytes as 0x80 to 0xFF, whatever the signedness of
// char.
QByteArray bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b.append(char(v & 0xFF));
  return b;
}

// Copies each float as it lies in memory, so the payload has the host's byte order.
QByteArray floats(std::initializer_list<float> list) {
  QByteArray b;
  for (float f : list) b.append(reinterpret_cast<const char*>(&f), sizeof f);
  return b;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kT0 = 1.0e9;
}  // namespace

// Qt Test pairs each X_data slot with X by name and runs X once per row, so rename both together.
// QFETCH looks columns up by name and needs the exact column type.
class PlayerFeed : public QObject {
  Q_OBJECT
private slots:
  // Runs before every data row too, so time that one row advanced never leaks into the next.
  void init() { Clock::useVirtual(kT0); }
  void cleanupTestCase() { Clock::useReal(); }

  void formats_data();
  void formats();
  void shortPacketChangesNothing();
  void bookkeepingWithoutWholeFrame();
  void voiceOnly_data();
  void voiceOnly();
  void overflow_data();
  void overflow();
  void hugePacketKeepsItsTail();
  void dropouts_data();
  void dropouts();
  void penaltyRiseAndDecay();
  void penaltyDecayWindow_data();
  void penaltyDecayWindow();
};

void PlayerFeed::formats_data() {
  QTest::addColumn<uint>("flags");
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QVector<float>>("written");  // L, R of each frame written

  const uint s16 = StudioAudioFlags::pcm16, s24 = StudioAudioFlags::pcm24;
  // Samples are little-endian: 0x00 0x80 is -32768, giving -1. A stereo frame takes 4 bytes, so
  // the last two bytes are left over.
  QTest::newRow("16-bit, 10 bytes: 2 frames")
      << s16 << bytes({0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00, 0x11, 0x22})
      << QVector<float>{-1.0f, 32767 / 32768.0f, 0.5f, 0.0f};
  QTest::newRow("24-bit, sign from bit 7 of the third byte")
      << s24 << bytes({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x40})
      << QVector<float>{8388607 / 8388608.0f, -1.0f, -1 / 8388608.0f, 0.5f};
  QTest::newRow("24-bit, 5 bytes: none") << s24 << bytes({1, 2, 3, 4, 5}) << QVector<float>{};
  // Six bytes give one frame under either format, so only the sample values tell which flag won:
  // 0x4000 reads as 0.5 in 16 bits but as a tiny value in 24.
  QTest::newRow("16-bit tested before 24-bit")
      << (s16 | s24) << bytes({0x00, 0x40, 0x00, 0xC0, 0x00, 0x00})
      << QVector<float>{0.5f, -0.5f};
  // Seven extra bytes are one short of another 8-byte frame.
  QTest::newRow("float, trailing bytes ignored")
      << 0u << floats({0.25f, -0.75f}) + bytes({1, 2, 3, 4, 5, 6, 7})
      << QVector<float>{0.25f, -0.75f};
  QTest::newRow("float, non-finite samples become silence")
      << 0u << floats({kNaN, 0.5f, kInf, -kInf, -0.5f, -kNaN})
      << QVector<float>{0.0f, 0.5f, 0.0f, 0.0f, -0.5f, 0.0f};
}

void PlayerFeed::formats() {
  QFETCH(uint, flags);
  QFETCH(QByteArray, payload);
  QFETCH(QVector<float>, written);
  PlayerDriver d;
  d.feedRamp(7);  // the write starts mid-ring, not at 0
  const int64_t before = d.player.wr;
  d.player.feed(StudioAudioPacketMaker::packet(flags, 1.5, payload));
  QCOMPARE(d.player.wr - before, int64_t(written.size() / 2));
  for (int i = 0; i < written.size() / 2; ++i) {
    // The counters run on without wrapping; only the mask turns one into a ring slot.
    const size_t at = size_t((before + i) & Player::kRingMask);
    QCOMPARE(d.player.l[at], written[2 * i]);
    QCOMPARE(d.player.r[at], written[2 * i + 1]);
  }
}

void PlayerFeed::shortPacketChangesNothing() {
  PlayerDriver d;
  // With an empty payload even the cut flag and the position 3.0 must leave no trace, unlike the
  // 5-byte payload in the next test.
  d.player.feed(StudioAudioPacketMaker::packet(StudioAudioFlags::playing | StudioAudioFlags::cut,
                                               3.0, QByteArray()));
  QCOMPARE(d.player.wr, int64_t(0));
  QCOMPARE(d.player.lastData, Clock::kDistantPast);
  QCOMPARE(d.player.cut, int64_t(-1));
  QCOMPARE(d.player.posFl, 0u);
}

void PlayerFeed::bookkeepingWithoutWholeFrame() {
  // A payload shorter than one frame still records the stream state and the cut.
  PlayerDriver d;
  d.feedRamp(100);
  Clock::advance(0.01);
  // The extra high bit checks that posFl keeps the flags word as sent, not just the bits named
  // here.
  const uint32_t flags = StudioAudioFlags::pcm24 | StudioAudioFlags::cut | 0x40000000u;
  // A 24-bit stereo frame needs 6 bytes. With 5, wr stays at 100, and both the position and the
  // cut refer to frame 100, the next one to be written.
  d.player.feed(StudioAudioPacketMaker::packet(flags, 12.25, bytes({1, 2, 3, 4, 5})));
  QCOMPARE(d.player.wr, int64_t(100));
  QCOMPARE(d.player.lastData, kT0 + 0.01);
  QCOMPARE(d.player.posF, int64_t(100));
  QCOMPARE(d.player.posS, 12.25);
  QCOMPARE(d.player.posFl, flags);
  QCOMPARE(d.player.cut, int64_t(100));
}

void PlayerFeed::voiceOnly_data() {
  QTest::addColumn<bool>("voiceOnly");
  QTest::addColumn<uint>("flags");
  QTest::addColumn<bool>("heard");
  QTest::newRow("voice-only, music packet") << true << 0u << false;
  QTest::newRow("voice-only, voice packet") << true << uint(StudioAudioFlags::voice) << true;
  QTest::newRow("normal, music packet") << false << 0u << true;
}

void PlayerFeed::voiceOnly() {
  QFETCH(bool, voiceOnly);
  QFETCH(uint, flags);
  QFETCH(bool, heard);
  PlayerDriver d;
  d.feedRamp(10);
  d.player.setVoiceOnly(voiceOnly);
  d.feedRamp(50, flags);
  // Music that voice-only mode silences still takes up its 50 frames, written as zeros, so the
  // write counter moves as usual.
  QCOMPARE(d.player.wr, int64_t(60));
  for (int64_t c = 10; c < 60; ++c) {
    const size_t at = size_t(c);
    // The ramp's right channel is the negated left, so swapped channels would show.
    QCOMPARE(d.player.l[at], heard ? rampValue(c) : 0.0f);
    QCOMPARE(d.player.r[at], heard ? -rampValue(c) : 0.0f);
  }
}

void PlayerFeed::overflow_data() {
  QTest::addColumn<int>("ahead");
  QTest::addColumn<bool>("discarded");
  QTest::newRow("122 880 ahead stays") << 122880 << false;
  QTest::newRow("122 881 ahead overflows") << 122881 << true;
}

void PlayerFeed::overflow() {
  QFETCH(int, ahead);
  QFETCH(bool, discarded);
  PlayerDriver d;
  d.startPlaying(240);
  // Saved before feeding, because an overflow moves the player's own rd.
  const int64_t rd = d.player.rd;
  d.feedRamp(int(ahead - d.avail()));
  QCOMPARE(d.player.wr - rd, int64_t(ahead));
  QCOMPARE(d.player.rebuf, discarded);
  // An overflow drops everything buffered by moving rd up to wr, and playback then has to
  // rebuffer.
  QCOMPARE(d.player.rd, discarded ? d.player.wr : rd);
}

void PlayerFeed::hugePacketKeepsItsTail() {
  // Larger than the ring: the counter advances by all of it, the ring holds its
  // last R frames, and the overflow rule discards it for playback.
  constexpr int kFrames = 3 * int(Player::R) + 123;
  PlayerDriver d;
  d.feedRamp(kFrames);
  QCOMPARE(d.player.wr, int64_t(kFrames));
  QCOMPARE(d.player.rd, d.player.wr);
  QVERIFY(d.player.rebuf);
  // Checks the oldest frame kept, one within the tail and the newest. The extra 123 frames make
  // the tail wrap: its oldest frame, 2R + 123, lies in slot 123 and its newest, 3R + 122, in slot
  // 122.
  for (int64_t c : {int64_t(kFrames) - Player::R, int64_t(kFrames) - 4097, int64_t(kFrames) - 1}) {
    QCOMPARE(d.player.l[size_t(c & Player::kRingMask)], rampValue(c));
    QCOMPARE(d.player.r[size_t(c & Player::kRingMask)], -rampValue(c));
  }
}

void PlayerFeed::dropouts_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("gap");  // from the dry render call to the next packet
  QTest::addColumn<int>("penaltyGain");
  for (int n : {128, 240, 512, 1024}) {
    QTest::addRow("n=%d, packet 0.5 s later", n) << n << 0.5 << 1440;
    QTest::addRow("n=%d, packet 1.5 s later", n) << n << 1.5 << 0;
  }
}

void PlayerFeed::dropouts() {
  QFETCH(int, n);
  QFETCH(double, gap);
  QFETCH(int, penaltyGain);
  PlayerDriver d;
  d.startPlaying(n);
  while (d.avail() >= n) d.render(n);
  Clock::advance(0.1);  // the last packet came 0.1 s ago: a close underrun
  d.render(n);
  QVERIFY(d.player.rebuf);
  // The dry render only notes the time. The next packet settles it: the dropout counts at either
  // gap, but only the 0.5 s one adds latency.
  QCOMPARE(d.player.pending, std::optional<double>(Clock::now()));
  Clock::advance(gap);
  d.feedRamp(n);
  QCOMPARE(d.player.dropouts.load(), int64_t(1));
  QCOMPARE(d.player.penalty.load(), int64_t(penaltyGain));
  QVERIFY(!d.player.pending);
}

void PlayerFeed::penaltyRiseAndDecay() {
  PlayerDriver d;
  d.player.start(48000);
  // Close dropouts: +1440 frames each (30 ms), capped at 7200 (150 ms).
  int64_t expected = 0;
  for (int i = 0; i < 7; ++i) {
    // Setting pending directly stands in for a dry render, so this exercises only what feed() does
    // with it.
    d.player.pending = Clock::now();
    Clock::advance(0.2);
    d.feedRamp(10);
    // The cap is reached on the fifth dropout (5 x 1440 = 7200); the last two leave the penalty
    // there but still count as dropouts.
    expected = std::min<int64_t>(expected + 1440, 7200);
    QCOMPARE(d.player.penalty.load(), expected);
  }
  QCOMPARE(d.player.dropouts.load(), int64_t(7));
  // Clean play: at most one 6.5 % cut per 5 s, gone below 96 frames (2 ms).
  Clock::advance(4.0);
  d.feedRamp(10);
  QCOMPARE(d.player.penalty.load(), int64_t(7200));
  while (expected > 0) {
    Clock::advance(5.01);
    d.feedRamp(10);
    // Mirrors the player's truncation to whole frames: 7200 becomes 6732, then 6294. The steps
    // build on each other, so rounding differently here would drift from the player.
    expected = int64_t(double(expected) * 0.935);
    // For example, 100 is cut to 93, which is under 96 and so drops straight to 0.
    if (expected < 96) expected = 0;
    QCOMPARE(d.player.penalty.load(), expected);
    d.feedRamp(10);  // a second packet at once: no further cut
    QCOMPARE(d.player.penalty.load(), expected);
  }
}

// The latency a close dropout added stays for 5 s of clean play: a packet at
// 4 or 4.99 s leaves it, the first packet past 5 s takes one step off.
void PlayerFeed::penaltyDecayWindow_data() {
  QTest::addColumn<double>("clean");  // seconds since the dropout's packet
  QTest::addColumn<int>("penalty");
  QTest::newRow("4.0 s") << 4.0 << 1440;
  QTest::newRow("4.99 s") << 4.99 << 1440;
  QTest::newRow("5.01 s") << 5.01 << 1346;  // 1440 x 0.935
}

void PlayerFeed::penaltyDecayWindow() {
  QFETCH(double, clean);
  QFETCH(int, penalty);
  PlayerDriver d;
  d.player.start(48000);
  d.player.pending = Clock::now();
  // A packet 0.2 s after the dropout counts as close, which gives the 1440 frames that the decay
  // starts from.
  Clock::advance(0.2);
  d.feedRamp(10);
  QCOMPARE(d.player.penalty.load(), int64_t(1440));
  Clock::advance(clean);
  d.feedRamp(10);
  QCOMPARE(d.player.penalty.load(), int64_t(penalty));
  // The penalty is already in frames, so it is added after the seconds are converted; a decay step
  // therefore lowers the buffering target by the same number of frames.
  QCOMPARE(d.target(), int64_t((d.player.baseTarget.load() + Player::extra) * 48000) + penalty);
}

QTEST_GUILESS_MAIN(PlayerFeed)
#include "tst_player_feed.moc"
