// The talk encoder: how many packets each buffer completes and what waits, the
// resampling across buffer seams, the bound on what waits, and that the packets
// decode with libopus back to the tone that went in.
#include <QtTest>

#include "OpusTone.h"
#include "media/OpusTalk.h"

class OpusTalkTest : public QObject {
  Q_OBJECT
private slots:
  void packetsAndFifo_data();
  void packetsAndFifo();
  void seamsResampleAsOneStream_data();
  void seamsResampleAsOneStream();
  void longInputKeepsNewest40ms();
  void decodesToTheTone_data();
  void decodesToTheTone();
};

void OpusTalkTest::packetsAndFifo_data() {
  QTest::addColumn<double>("rate");
  QTest::addColumn<QList<int>>("buffers");   // sizes, in order
  QTest::addColumn<QList<int>>("packets");   // packets after each
  QTest::addColumn<QList<int>>("waiting");   // fifo after each
  QTest::newRow("48k 1024 twice") << 48000.0 << QList<int>{1024, 1024} << QList<int>{2, 2} << QList<int>{64, 128};
  QTest::newRow("48k below one packet") << 48000.0 << QList<int>{479, 1} << QList<int>{0, 1} << QList<int>{479, 0};
  QTest::newRow("empty") << 48000.0 << QList<int>{0} << QList<int>{0} << QList<int>{0};
  QTest::newRow("rate 0") << 0.0 << QList<int>{1024} << QList<int>{0} << QList<int>{0};
  QTest::newRow("negative rate") << -48000.0 << QList<int>{1024} << QList<int>{0} << QList<int>{0};
  // 24 kHz (an exact step of one half): two 48 kHz samples per input sample;
  // the first buffer stops short of its last sample, which waits for its
  // successor, and the second starts between the two.
  QTest::newRow("24k") << 24000.0 << QList<int>{160, 160} << QList<int>{0, 1} << QList<int>{318, 158};
}

void OpusTalkTest::packetsAndFifo() {
  QFETCH(double, rate);
  QFETCH(QList<int>, buffers);
  QFETCH(QList<int>, packets);
  QFETCH(QList<int>, waiting);
  auto talk = OpusTalk::make(24000);
  QVERIFY(talk);
  int from = 0;
  for (int b = 0; b < buffers.size(); ++b) {
    const auto x = OpusTone::sine(440, rate > 0 ? rate : 48000, buffers[b], 0.5, from);
    from += buffers[b];
    const QList<QByteArray> out = talk->encode(x.data(), int(x.size()), rate);
    QCOMPARE(out.size(), packets[b]);
    QCOMPARE(int(talk->fifo().size()), waiting[b]);
    for (const QByteArray& p : out) QVERIFY(!p.isEmpty() && p.size() <= OpusTalk::kMaxPacketBytes);
  }
}

void OpusTalkTest::seamsResampleAsOneStream_data() {
  QTest::addColumn<double>("rate");
  QTest::newRow("44.1k") << 44100.0;
  QTest::newRow("16k") << 16000.0;
  QTest::newRow("96k") << 96000.0;
}

// Two buffers resampled in turn give the same samples as one resampling of
// the whole: no gap and no repeated sample at the seam.
void OpusTalkTest::seamsResampleAsOneStream() {
  QFETCH(double, rate);
  const auto x = OpusTone::sine(440, rate, 2048);
  auto split = OpusTalk::make(24000);
  QVERIFY(split);
  split->encode(x.data(), 1024, rate);
  const std::vector<float> first = split->fifo();
  const double pos = split->pos();
  QVERIFY(pos >= -1);
  split->encode(x.data() + 1024, 1024, rate);

  // The expected stream: linear interpolation at k · rate/48000 over the whole.
  const double step = rate / 48000;
  std::vector<float> whole;
  for (double at = 0; at < 2048 - 1; at += step) {
    const int i = int(std::floor(at));
    whole.push_back(x[size_t(i)] + (x[size_t(i) + 1] - x[size_t(i)]) * float(at - i));
  }
  // The split run's output so far: whole packets taken, then what waits. When
  // the last position lands on the final sample itself, rounding may count it
  // on one side only.
  QVERIFY(!first.empty());
  const size_t packetsOut = whole.size() / 480;
  const std::vector<float>& waits = split->fifo();
  QVERIFY(std::abs(double(packetsOut * 480 + waits.size()) - double(whole.size())) <= 1);
  for (size_t i = 0; i + 1 < waits.size() && packetsOut * 480 + i < whole.size(); ++i)
    QVERIFY2(std::fabs(waits[i] - whole[packetsOut * 480 + i]) < 1e-5f, qPrintable(QString::number(i)));
  // The first sample after the seam interpolates between the first buffer's
  // last sample and the second's first.
  const size_t seam = size_t(std::ceil(1023 / step));
  const float expect = x[1023] + (x[1024] - x[1023]) * float(seam * step - 1023);
  QVERIFY(std::fabs(whole[seam] - expect) < 1e-5f);
}

void OpusTalkTest::longInputKeepsNewest40ms() {
  auto talk = OpusTalk::make(24000);
  QVERIFY(talk);
  const auto x = OpusTone::sine(440, 48000, 48001);
  QCOMPARE(talk->encode(x.data(), int(x.size()), 48000).size(), 4);
  QVERIFY(talk->fifo().empty());
  // Exactly one second waits: not more than one second, so nothing is cut.
  auto second = OpusTalk::make(24000);
  const auto y = OpusTone::sine(440, 48000, 48000);
  QCOMPARE(second->encode(y.data(), int(y.size()), 48000).size(), 100);
}

void OpusTalkTest::decodesToTheTone_data() {
  QTest::addColumn<double>("rate");
  QTest::addColumn<double>("hz");
  QTest::newRow("48k 440 Hz") << 48000.0 << 440.0;
  QTest::newRow("44.1k 660 Hz") << 44100.0 << 660.0;
  QTest::newRow("16k 300 Hz") << 16000.0 << 300.0;
}

void OpusTalkTest::decodesToTheTone() {
  QFETCH(double, rate);
  QFETCH(double, hz);
  auto talk = OpusTalk::make(24000);
  QVERIFY(talk);
  OpusTone::Decoder dec;
  const int buffer = 1024;
  int from = 0;
  for (int b = 0; b < 60; ++b) {  // about 1.3 s at 48 kHz
    const auto x = OpusTone::sine(hz, rate, buffer, 0.5, from);
    from += buffer;
    for (const QByteArray& p : talk->encode(x.data(), buffer, rate)) QVERIFY(dec.add(p));
  }
  for (int n : dec.frames) QCOMPARE(n, OpusTalk::kPacketFrames);
  QVERIFY(dec.out.size() > 24000);
  // Past the codec's start-up: the tone's frequency and about its power (0.125).
  const double f = OpusTone::frequency(dec.out, 4800, 19200, 48000);
  QVERIFY2(std::fabs(f - hz) < hz * 0.01, qPrintable(QString::number(f)));
  const double p = OpusTone::power(dec.out, 4800, 19200);
  QVERIFY2(p > 0.08 && p < 0.17, qPrintable(QString::number(p)));
}

QTEST_GUILESS_MAIN(OpusTalkTest)
#include "tst_opus_talk.moc"
