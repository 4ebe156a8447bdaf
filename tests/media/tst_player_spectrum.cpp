// The spectrum of what was played: sines of known frequency and level, silence,
// band edges at low rates, and when the analysis runs at all.
#include <QtTest>

#include "PlayerDriver.h"
#include "StudioSignals.h"

#include <cmath>

namespace {
constexpr double kT0 = 1.0e9;
constexpr int kN = 1024;  // render call size

double edge(int t) { return 40 * std::pow(400.0, t / 36.0); }

// The level a band shows for a peak bin magnitude |X| (plain DFT).
float level(int t, double magnitude) {
  const double F = magnitude * magnitude / 262144.0 + 1e-12;
  const double tilt = 3 * std::log2(std::sqrt(edge(t) * edge(t + 1)) / 1000);
  const double v = std::clamp((tilt + 10 * std::log10(F) + 62) / 56, 0.0, 1.0);
  return float(std::pow(v, 1.35));
}

// Plays a signal through the player so that the last 4096 frames played are it.
void play(PlayerDriver& d, double rate, const std::function<void(float*, int)>& source) {
  d.player.start(rate);
  const int first = int(d.target()) + kN;  // rebuffering is done after this much
  const int frames = first + 4 * kN;
  std::vector<float> pcm(size_t(2 * frames));
  source(pcm.data(), frames);
  StudioAudioPacketMaker maker(StudioAudioPacketMaker::Format::f32, rate);
  d.player.feed(maker.make(pcm.data(), first, StudioAudioFlags::playing, 0));
  d.render(kN);
  d.player.feed(maker.make(pcm.data() + 2 * first, 4 * kN, StudioAudioFlags::playing, 0));
  for (int i = 0; i < 4; ++i) d.render(kN);
}
}  // namespace

class PlayerSpectrum : public QObject {
  Q_OBJECT
private slots:
  void init() { Clock::useVirtual(kT0); }
  void cleanupTestCase() { Clock::useReal(); }

  void fullScaleKilohertz();
  void sines_data();
  void sines();
  void silence();
  void gating();
  void lowRateHasEmptyBands();
};

void PlayerSpectrum::fullScaleKilohertz() {
  PlayerDriver d;
  SineTone tone(1000, 1.0, 48000);
  play(d, 48000, [&](float* out, int n) { tone.fill(out, n); });
  const Player::Spectrum s = d.player.spectrum();
  QCOMPARE(s.size(), size_t(72));
  QCOMPARE(s[19], 1.0f);
  QCOMPARE(s[36 + 19], 1.0f);
  for (int t : {0, 10, 30, 35}) {
    QVERIFY(s[size_t(t)] < 0.2f);
    QVERIFY(s[size_t(36 + t)] < 0.2f);
  }
}

void PlayerSpectrum::sines_data() {
  QTest::addColumn<double>("rate");
  QTest::addColumn<int>("bin");       // the tone sits exactly on this bin
  QTest::addColumn<double>("amplitude");
  QTest::addColumn<int>("band");      // the band whose bins hold it
  // Band 0 uses bins 1-2 at 48 kHz, band 18 bins 34-40, band 35 bins 578-682.
  QTest::newRow("48k, bin 2 (47 Hz), -6 dB") << 48000.0 << 2 << 0.5 << 0;
  QTest::newRow("48k, bin 37 (867 Hz), -20 dB") << 48000.0 << 37 << 0.1 << 18;
  QTest::newRow("48k, bin 600 (14 kHz), -30 dB") << 48000.0 << 600 << 0.0316 << 35;
  QTest::newRow("48k, bin 600 (14 kHz), -50 dB") << 48000.0 << 600 << 0.00316 << 35;
  QTest::newRow("44.1k, bin 700 (15 kHz), -40 dB") << 44100.0 << 700 << 0.01 << 35;
}

void PlayerSpectrum::sines() {
  QFETCH(double, rate);
  QFETCH(int, bin);
  QFETCH(double, amplitude);
  QFETCH(int, band);
  PlayerDriver d;
  // Left carries the tone, right the same tone 20 dB lower.
  const double f = bin * rate / 2048;
  play(d, rate, [&](float* out, int n) {
    for (int i = 0; i < n; ++i) {
      const double v = amplitude * std::sin(2 * M_PI * f * i / rate);
      out[2 * i] = float(v);
      out[2 * i + 1] = float(v * 0.1);
    }
  });
  const Player::Spectrum s = d.player.spectrum();
  // A bin-centred tone through the Hann window: |X| = A × sum(w) / 2.
  const double peak = amplitude * 1023.5 / 2;
  QVERIFY2(std::fabs(s[size_t(band)] - level(band, peak)) < 0.01f,
           qPrintable(QString("left %1, expected %2").arg(s[size_t(band)]).arg(level(band, peak))));
  QVERIFY(std::fabs(s[size_t(36 + band)] - level(band, peak * 0.1)) < 0.01f);
  // Bands whose bins lie well away from the tone stay dark.
  for (int t = 0; t < 36; ++t) {
    const int lo = int(std::floor(edge(t) * 2048 / rate));
    const int hi = int(std::ceil(edge(t + 1) * 2048 / rate));
    if (lo > bin + 4 || hi < bin - 4) QVERIFY(s[size_t(t)] < 0.05f);
  }
}

void PlayerSpectrum::silence() {
  PlayerDriver d;
  play(d, 48000, [](float* out, int n) { std::fill(out, out + 2 * n, 0.0f); });
  const Player::Spectrum s = d.player.spectrum();
  for (float v : s) QCOMPARE(v, 0.0f);
}

void PlayerSpectrum::gating() {
  PlayerDriver d;
  SineTone tone(1000, 1.0, 48000);
  play(d, 48000, [&](float* out, int n) { tone.fill(out, n); });
  QCOMPARE(d.player.spectrum()[19], 1.0f);

  // Playback stalled for 0.15 s: nothing to show.
  Clock::advance(0.16);
  QCOMPARE(d.player.spectrum()[19], 0.0f);
  // The read position moves: the next call analyses again.
  d.render(kN);
  QCOMPARE(d.player.spectrum()[19], 1.0f);
  Clock::advance(0.1);
  QCOMPARE(d.player.spectrum()[19], 1.0f);

  // Muted, or rebuffering: zeros.
  d.player.setMuted(true);
  d.render(kN);
  QCOMPARE(d.player.spectrum()[19], 0.0f);
  d.player.setMuted(false);  // discards the buffer and rebuffers
  d.render(kN);
  QVERIFY(d.player.rebuf);
  const Player::Spectrum s = d.player.spectrum();
  for (float v : s) QCOMPARE(v, 0.0f);
}

void PlayerSpectrum::lowRateHasEmptyBands() {
  // At 8 kHz, bands above 4 kHz (28-35) have no bins; the rest still show noise.
  PlayerDriver d;
  uint32_t seed = 1;
  play(d, 8000, [&](float* out, int n) {
    for (int i = 0; i < 2 * n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      out[i] = float(int32_t(seed)) / 2147483648.0f;
    }
  });
  const Player::Spectrum s = d.player.spectrum();
  for (int t = 0; t < 36; ++t) {
    if (t >= 28) {
      QCOMPARE(s[size_t(t)], 0.0f);
      QCOMPARE(s[size_t(36 + t)], 0.0f);
    } else {
      QVERIFY(s[size_t(t)] > 0.0f);
    }
  }
}

QTEST_GUILESS_MAIN(PlayerSpectrum)
#include "tst_player_spectrum.moc"
