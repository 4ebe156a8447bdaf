// The test studio's packet maker and sources, as the player receives them: every
// PCM format round-trips within its step, AAC carries the tone, the loop clicks
// where it wraps.
#include <QtTest>

#include "PlayerDriver.h"
#include "StudioSignals.h"

#include <cmath>

using Format = StudioAudioPacketMaker::Format;

class StudioAudio : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { Clock::useVirtual(); }
  void cleanupTestCase() { Clock::useReal(); }
  void pcmRoundTrip_data();
  void pcmRoundTrip();
  void aacCarriesTheTone();
  void loopClicksAtItsStart();
};

void StudioAudio::pcmRoundTrip_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<uint>("formatBit");
  // Largest error: one quantisation step (the click's +1.0 clips to the top code).
  QTest::addColumn<double>("step");
  QTest::newRow("f32") << int(Format::f32) << 0u << 0.0;
  QTest::newRow("s24") << int(Format::s24) << uint(StudioAudioFlags::pcm24) << 1.0 / 8388608;
  QTest::newRow("s16") << int(Format::s16) << uint(StudioAudioFlags::pcm16) << 1.0 / 32768;
}

void StudioAudio::pcmRoundTrip() {
  QFETCH(int, format);
  QFETCH(uint, formatBit);
  QFETCH(double, step);
  constexpr int kFrames = 1000;
  MusicLoop loop(48000);
  std::vector<float> pcm(2 * kFrames);
  loop.fill(pcm.data(), kFrames);
  pcm[2 * 500 + 1] = -0.3f;  // the channels differ somewhere
  StudioAudioPacketMaker maker(Format(format), 48000);
  const uint32_t flags = StudioAudioFlags::playing | StudioAudioFlags::voice | StudioAudioFlags::cut;
  PlayerDriver d;
  d.player.feed(maker.make(pcm.data(), kFrames, flags, 7.5));
  QCOMPARE(d.player.wr, int64_t(kFrames));
  QCOMPARE(d.player.posFl, flags | formatBit);
  QCOMPARE(d.player.posS, 7.5);
  for (int i = 0; i < kFrames; ++i) {
    QVERIFY(std::fabs(d.player.l[size_t(i)] - pcm[size_t(2 * i)]) <= step);
    QVERIFY(std::fabs(d.player.r[size_t(i)] - pcm[size_t(2 * i + 1)]) <= step);
  }
}

void StudioAudio::aacCarriesTheTone() {
  // 10 ms packets in, AAC packets out once the encoder has whole units.
  StudioAudioPacketMaker maker(Format::aac, 48000);
  QVERIFY(maker.ok());
  SineTone tone(1000, 0.5, 48000);
  std::vector<float> pcm(2 * 480);
  PlayerDriver d;
  int packets = 0;
  for (int i = 0; i < 100; ++i) {
    tone.fill(pcm.data(), 480);
    const QByteArray p = maker.make(pcm.data(), 480, StudioAudioFlags::playing, 0);
    if (p.isEmpty()) continue;
    ++packets;
    d.player.feed(p);
  }
  QVERIFY(packets > 30);
  QCOMPARE(d.player.wr % 1024, int64_t(0));
  QVERIFY(d.player.wr >= 44 * 1024);
  double sum = 0;
  for (int64_t i = 8 * 1024; i < d.player.wr; ++i) sum += double(d.player.l[size_t(i)]) * d.player.l[size_t(i)];
  const double rms = std::sqrt(sum / double(d.player.wr - 8 * 1024));
  QVERIFY2(std::fabs(rms - 0.5 / std::sqrt(2.0)) < 0.02, qPrintable(QString::number(rms)));
}

void StudioAudio::loopClicksAtItsStart() {
  MusicLoop loop(48000);
  const int64_t frames = loop.loopFrames();
  QCOMPARE(frames, int64_t(48000));
  std::vector<float> pcm(size_t(2 * (frames + 100)));
  loop.fill(pcm.data(), int(frames + 100));
  for (int64_t start : {int64_t(0), frames}) {
    for (int i = 0; i < MusicLoop::kClickFrames; ++i) QCOMPARE(pcm[size_t(2 * (start + i))], 1.0f);
  }
  // Nothing else in the loop comes near full scale.
  for (int64_t i = MusicLoop::kClickFrames; i < frames; ++i) QVERIFY(std::fabs(pcm[size_t(2 * i)]) < 0.5f);
}

QTEST_GUILESS_MAIN(StudioAudio)
#include "tst_studio_audio.moc"
