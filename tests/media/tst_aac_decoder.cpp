// AAC packets: access units made at test time with libavcodec's encoder, split
// and decoded by the player, against one uninterrupted decode.
#include <QtTest>

#include "PlayerDriver.h"
#include "StudioSignals.h"

#include <cmath>

using Format = StudioAudioPacketMaker::Format;

namespace {
constexpr double kRate = 48000;
constexpr int kUnit = 1024;

// `count` access units of a 1 kHz sine at half scale.
std::vector<QByteArray> sineUnits(int count, double rate = kRate) {
  StudioAudioPacketMaker maker(Format::aac, rate);
  SineTone tone(1000, 0.5, rate);
  std::vector<float> pcm(2 * kUnit);
  std::vector<QByteArray> units;
  while (int(units.size()) < count) {
    tone.fill(pcm.data(), kUnit);
    for (QByteArray& u : maker.encode(pcm.data(), kUnit)) units.push_back(std::move(u));
  }
  units.resize(size_t(count));
  return units;
}

QByteArray aacPacket(const std::vector<QByteArray>& units, uint32_t flags = 0) {
  return StudioAudioPacketMaker::packet(flags | StudioAudioFlags::aac, 2.5,
                                        StudioAudioPacketMaker::aacPayload(units));
}
}  // namespace

class AACDecoding : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { Clock::useVirtual(); }
  void cleanupTestCase() { Clock::useReal(); }

  void frameCounts_data();
  void frameCounts();
  void malformedRuns_data();
  void malformedRuns();
  void rateOutsideTable();
  void configurationPerRate_data();
  void configurationPerRate();
  void splitDecodesAsOne();
  void manyTinyUnitsAreBounded();
  void packetTheRingCannotTake_data();
  void packetTheRingCannotTake();
};

void AACDecoding::frameCounts_data() {
  QTest::addColumn<int>("units");
  QTest::addColumn<uint>("flags");
  QTest::newRow("one unit") << 1 << uint(StudioAudioFlags::playing);
  QTest::newRow("two units, cut") << 2 << uint(StudioAudioFlags::cut);
  QTest::newRow("five units, voice and unknown bits") << 5 << (StudioAudioFlags::voice | 0x80000000u);
  QTest::newRow("AAC and 16-bit: decoded as AAC") << 3 << uint(StudioAudioFlags::pcm16);
  QTest::newRow("AAC and 24-bit: decoded as AAC") << 3 << uint(StudioAudioFlags::pcm24);
}

void AACDecoding::frameCounts() {
  QFETCH(int, units);
  QFETCH(uint, flags);
  PlayerDriver d;
  d.feedRamp(10);
  d.player.feed(aacPacket(sineUnits(units), flags));
  QCOMPARE(d.player.wr, int64_t(10 + units * kUnit));
  QCOMPARE(d.player.posFl, flags & ~StudioAudioFlags::formatBits);
  QCOMPARE(d.player.posS, 2.5);
  QCOMPARE(d.player.cut, (flags & StudioAudioFlags::cut) ? int64_t(10) : int64_t(-1));
}

void AACDecoding::malformedRuns_data() {
  const std::vector<QByteArray> u = sineUnits(3);
  const QByteArray two = StudioAudioPacketMaker::aacPayload({u[0], u[1]});
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<int>("frames");  // 0: the packet is dropped
  QTest::newRow("first length 0") << QByteArray("\0\0", 2) + two << 0;
  QTest::newRow("first unit runs past the end")
      << StudioAudioPacketMaker::aacPayload({u[0]}).chopped(1) << 0;
  QTest::newRow("one byte, no room for a length") << QByteArray("\x05", 1) << 0;
  QTest::newRow("two whole units, truncated third")
      << StudioAudioPacketMaker::aacPayload(u).chopped(3) << 2 * kUnit;
  QTest::newRow("two units, then a zero length") << two + QByteArray("\0\0\x10", 3) << 2 * kUnit;
  QTest::newRow("two units, then one stray byte") << two + QByteArray("\x7f", 1) << 2 * kUnit;
  QTest::newRow("garbage unit") << QByteArray("\x04\0\xff\xff\xff\xff", 6) << 0;
}

void AACDecoding::malformedRuns() {
  QFETCH(QByteArray, payload);
  QFETCH(int, frames);
  PlayerDriver d;
  d.player.feed(StudioAudioPacketMaker::packet(StudioAudioFlags::aac, 1.0, payload));
  QCOMPARE(d.player.wr, int64_t(frames));
  // A dropped packet leaves no trace, not even the time of the last data.
  QCOMPARE(d.player.lastData == Clock::kDistantPast, frames == 0);
}

void AACDecoding::rateOutsideTable() {
  PlayerDriver d;
  d.player.start(50000);
  d.player.feed(aacPacket(sineUnits(2)));
  QCOMPARE(d.player.wr, int64_t(0));
  d.feedRamp(480);
  QCOMPARE(d.player.wr, int64_t(480));
  // A later rate in the table decodes again.
  d.player.start(44100);
  d.player.feed(aacPacket(sineUnits(2, 44100)));
  QCOMPARE(d.player.wr, int64_t(480 + 2 * kUnit));
}

// The decoder is told what the studio encodes: AAC-LC (object type 2), two
// channels, the stream's rate by its table index. libavcodec would decode
// even with a wrong configuration, so the two bytes themselves are checked.
void AACDecoding::configurationPerRate_data() {
  QTest::addColumn<double>("rate");
  QTest::addColumn<QByteArray>("config");
  QTest::newRow("96000 Hz") << 96000.0 << QByteArray::fromHex("1010");
  QTest::newRow("88200 Hz") << 88200.0 << QByteArray::fromHex("1090");
  QTest::newRow("64000 Hz") << 64000.0 << QByteArray::fromHex("1110");
  QTest::newRow("48000 Hz") << 48000.0 << QByteArray::fromHex("1190");
  QTest::newRow("44100 Hz") << 44100.0 << QByteArray::fromHex("1210");
  QTest::newRow("32000 Hz") << 32000.0 << QByteArray::fromHex("1290");
  QTest::newRow("24000 Hz") << 24000.0 << QByteArray::fromHex("1310");
  QTest::newRow("22050 Hz") << 22050.0 << QByteArray::fromHex("1390");
  QTest::newRow("16000 Hz") << 16000.0 << QByteArray::fromHex("1410");
  QTest::newRow("12000 Hz") << 12000.0 << QByteArray::fromHex("1490");
  QTest::newRow("11025 Hz") << 11025.0 << QByteArray::fromHex("1510");
  QTest::newRow("8000 Hz") << 8000.0 << QByteArray::fromHex("1590");
}

void AACDecoding::configurationPerRate() {
  QFETCH(double, rate);
  QFETCH(QByteArray, config);
  const int index = AACDecoder::frequencyIndex(rate);
  QVERIFY(index >= 0);
  const std::array<uint8_t, 2> bytes = AACDecoder::audioSpecificConfig(index);
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), 2).toHex(), config.toHex());
  AACDecoder decoder;
  QVERIFY(decoder.configure(rate));
}

void AACDecoding::splitDecodesAsOne() {
  constexpr int kUnits = 60;
  const std::vector<QByteArray> units = sineUnits(kUnits);

  // The reference: every unit through one fresh decoder in one go.
  AACDecoder reference;
  QVERIFY(reference.configure(kRate));
  std::vector<const uint8_t*> data;
  std::vector<uint16_t> sizes;
  for (const QByteArray& u : units) {
    data.push_back(reinterpret_cast<const uint8_t*>(u.constData()));
    sizes.push_back(uint16_t(u.size()));
  }
  std::vector<float> whole(size_t(2 * kUnits * kUnit), -9.0f);
  QVERIFY(reference.decode(data.data(), sizes.data(), kUnits, whole.data()));

  // The player: the same units in packets of 1, 2, 3, 4, 5, ... units.
  PlayerDriver d;
  int at = 0;
  for (int size = 1; at < kUnits; ++size) {
    const int take = std::min(size, kUnits - at);
    d.player.feed(aacPacket({units.begin() + at, units.begin() + at + take}));
    at += take;
  }
  QCOMPARE(d.player.wr, int64_t(kUnits * kUnit));
  for (int i = 0; i < kUnits * kUnit; ++i) {
    QCOMPARE(d.player.l[size_t(i)], whole[size_t(2 * i)]);
    QCOMPARE(d.player.r[size_t(i)], whole[size_t(2 * i + 1)]);
  }
  // And it is the sine: after the encoder's start-up, no step between
  // neighbouring samples is larger than the tone's own slope allows.
  const float maxStep = float(0.5 * 2 * M_PI * 1000 / kRate) * 1.2f;
  float peak = 0;
  for (int i = 4 * kUnit; i + 1 < kUnits * kUnit; ++i) {
    QVERIFY2(std::fabs(d.player.l[size_t(i + 1)] - d.player.l[size_t(i)]) < maxStep,
             qPrintable(QString("step at frame %1").arg(i)));
    peak = std::max(peak, std::fabs(d.player.l[size_t(i)]));
  }
  QVERIFY(std::fabs(peak - 0.5f) < 0.05f);
}

void AACDecoding::manyTinyUnitsAreBounded() {
  // Silence encodes to units of a few bytes: a 60 KB packet can carry thousands.
  StudioAudioPacketMaker maker(Format::aac, kRate);
  std::vector<float> quiet(2 * kUnit, 0.0f);
  std::vector<QByteArray> units;
  while (units.size() < 5000) {
    for (QByteArray& u : maker.encode(quiet.data(), kUnit)) units.push_back(u);
  }
  const QByteArray packet = aacPacket(units);
  QVERIFY(packet.size() < 65536);
  PlayerDriver d;
  d.feedRamp(100);
  d.player.feed(packet);
  // Even the units the ring could hold at most overflow it: nothing is decoded,
  // and the overflow rule discards what was buffered.
  QCOMPARE(d.player.wr, int64_t(100));
  QCOMPARE(d.player.rd, d.player.wr);
  QVERIFY(d.player.rebuf);
}

void AACDecoding::packetTheRingCannotTake_data() {
  QTest::addColumn<int>("room");  // frames the ring may still take before it overflows; -1: as it is after start
  QTest::addColumn<int>("units");
  QTest::addColumn<bool>("taken");
  QTest::newRow("exactly the room left") << 10 * kUnit << 10 << true;
  QTest::newRow("one frame short of room") << 10 * kUnit - 1 << 10 << false;
  QTest::newRow("more units than the ring holds") << -1 << int(Player::kOverflowFrames) / kUnit + 1 << false;
}

// A packet whose frames would overflow the ring is not written (nor decoded): the
// write counter stays; the ring discards what it holds, as an overflow does.
void AACDecoding::packetTheRingCannotTake() {
  QFETCH(int, room);
  QFETCH(int, units);
  QFETCH(bool, taken);
  PlayerDriver d;
  d.startPlaying(240);
  if (room >= 0) d.feedRamp(int(Player::kOverflowFrames - room - d.avail()));
  const int64_t wr = d.player.wr, rd = d.player.rd;
  QVERIFY(!d.player.rebuf);
  const double lastData = d.player.lastData;
  Clock::advance(0.01);
  d.player.feed(aacPacket(sineUnits(units)));
  QCOMPARE(d.player.wr, taken ? wr + int64_t(units) * kUnit : wr);
  QCOMPARE(d.player.rd, taken ? rd : wr);
  QCOMPARE(d.player.rebuf, !taken);
  QCOMPARE(d.player.lastData != lastData, taken);
}

QTEST_GUILESS_MAIN(AACDecoding)
#include "tst_aac_decoder.moc"
