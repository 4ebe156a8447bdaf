// The talk handler's arithmetic, on a session joined from a QR code (so the
// microphone stays off and the test hands it buffers itself): the gain and its
// noise floor, the soft clip as the studio receives it, and a session without a
// socket that drops buffers whole.
#include "e2e/SessionStudio.h"

#include "media/OpusTalk.h"
#include "media/Player.h"

#include <QtEndian>

namespace {
// n samples with the given peak and RMS: one sample at the peak, the rest equal.
std::vector<float> buffer(float peak, float rms, int n = 100) {
  std::vector<float> x(static_cast<size_t>(n), 0.0f);
  if (peak <= 0) return x;
  const float rest = std::sqrt((n * rms * rms - peak * peak) / float(n - 1));
  std::fill(x.begin(), x.end(), rest);
  x[0] = peak;
  return x;
}

TestStudio::Options pcmStudio() {
  TestStudio::Options o;
  o.hello = {{"vopus", false}};
  o.sound.reset();
  return o;
}
}  // namespace

class SessionTalkTest : public QObject {
  Q_OBJECT
private slots:
  void gain_data();
  void gain();
  void softClipNeverReachesFullScale();
  void noSocketDropsBuffersWhole();
  void leavingDropsTheEncoder();
};

void SessionTalkTest::gain_data() {
  QTest::addColumn<float>("floor");  // the noise floor before the buffer
  QTest::addColumn<float>("peak");
  QTest::addColumn<float>("rms");
  QTest::addColumn<float>("env");    // after
  QTest::addColumn<float>("gain");
  QTest::addColumn<float>("floorAfter");
  QTest::newRow("loud: the gain falls fast") << 0.01f << 0.5f << 0.2f << 0.5f << 2.44f << 0.0119f;
  QTest::newRow("silence: the floor drops, the gain stays") << 0.01f << 0.0f << 0.0f << 0.1f << 4.0f << 0.0f;
  QTest::newRow("below 0.005: no adapting") << 0.0f << 0.004f << 0.004f << 0.1f << 4.0f << 0.00004f;
  QTest::newRow("above twice the floor: rises slowly") << 0.003f << 0.02f << 0.008f << 0.098f << 4.4714286f
                                                       << 0.00305f;
  QTest::newRow("below twice the start floor") << 0.01f << 0.02f << 0.008f << 0.1f << 4.0f << 0.008f;
  QTest::newRow("very loud: the target stops at 1") << 0.01f << 0.9f << 0.5f << 0.9f << 2.2f << 0.0149f;
}

void SessionTalkTest::gain() {
  QFETCH(float, floor);
  QFETCH(float, peak);
  QFETCH(float, rms);
  QFETCH(float, env);
  QFETCH(float, gain);
  QFETCH(float, floorAfter);
  SessionStudio f(pcmStudio());
  Session& s = *f.session;
  s.join(f.localAddress(), true);
  QTRY_COMPARE(s.stateKind(), Session::Live);
  QVERIFY(!s.talking());
  s.gateFloor = floor;
  const auto x = buffer(peak, rms);
  s.micFrame(x.data(), int(x.size()), 48000);
  QVERIFY2(std::fabs(s.agcEnv - env) < 1e-5f, qPrintable(QString::number(s.agcEnv)));
  QVERIFY2(std::fabs(s.agcGain - gain) < 1e-4f, qPrintable(QString::number(s.agcGain)));
  QVERIFY2(std::fabs(s.gateFloor - floorAfter) < 1e-6f, qPrintable(QString::number(s.gateFloor, 'g', 8)));
  QTRY_COMPARE(s.micLevel(), peak);
  // The samples went out processed with the new gain.
  QTRY_COMPARE(f.studio.latest()->binaries().size(), 1);
  const QByteArray frame = f.studio.latest()->binaries().first();
  QCOMPARE(frame.left(4), QByteArray("TALK"));
  QCOMPARE(qFromLittleEndian<quint32>(frame.constData() + 4), 48000u);
  QCOMPARE(frame.size(), 8 + 2 * int(x.size()));
  const qint16 first = qFromLittleEndian<qint16>(frame.constData() + 8);
  QCOMPARE(first, qint16(std::tanh(x[0] * s.agcGain) * 32767));
}

// A full-scale sample at the start gain (a floor high enough that the gain does
// not adapt) goes out as tanh(4) × 32767, truncated.
void SessionTalkTest::softClipNeverReachesFullScale() {
  SessionStudio f(pcmStudio());
  Session& s = *f.session;
  s.join(f.localAddress(), true);
  QTRY_COMPARE(s.stateKind(), Session::Live);
  s.gateFloor = 1.0f;
  const float x[] = {1.0f, -1.0f};
  s.micFrame(x, 2, 44100);
  QCOMPARE(s.agcGain, 4.0f);
  QTRY_COMPARE(f.studio.latest()->binaries().size(), 1);
  const QByteArray frame = f.studio.latest()->binaries().first();
  QCOMPARE(qFromLittleEndian<quint32>(frame.constData() + 4), 44100u);
  QCOMPARE(qFromLittleEndian<qint16>(frame.constData() + 8), qint16(32745));
  QCOMPARE(qFromLittleEndian<qint16>(frame.constData() + 10), qint16(-32745));
}

void SessionTalkTest::noSocketDropsBuffersWhole() {
  SessionFixture fixture;
  auto s = fixture.make();
  const auto x = buffer(0.5f, 0.2f);
  s->micFrame(x.data(), int(x.size()), 48000);
  QTest::qWait(50);
  QCOMPARE(s->micLevel(), 0.0f);
  QCOMPARE(s->agcGain, 4.0f);
  QCOMPARE(s->agcEnv, 0.1f);
  QCOMPARE(s->gateFloor, 0.01f);
}

// Leaving while talking switches the microphone off the way the switch does: the
// encoder goes with it, so the next session's talk starts with a fresh one.
void SessionTalkTest::leavingDropsTheEncoder() {
  SessionStudio f;
  Session& s = *f.session;
  s.join(f.localAddress(), true);
  QTRY_COMPARE(s.stateKind(), Session::Live);
  s.setTalk(true);
  QVERIFY(s.talking());
  QTRY_VERIFY(s.player().micRunning());
  const auto x = buffer(0.5f, 0.2f, 480);
  s.micFrame(x.data(), int(x.size()), 48000);
  const std::weak_ptr<OpusTalk> first = std::atomic_load(&s.opus);
  QVERIFY(!first.expired());

  s.leave();
  QVERIFY(!s.talking());
  QVERIFY(!s.player().micRunning());
  QVERIFY(!std::atomic_load(&s.opus));
  QVERIFY(first.expired());

  s.join(f.localAddress(), true);
  QTRY_COMPARE(s.stateKind(), Session::Live);
  s.micFrame(x.data(), int(x.size()), 48000);
  QVERIFY(std::atomic_load(&s.opus));
  QTRY_VERIFY(!f.studio.latest()->binaries().isEmpty());
  QCOMPARE(f.studio.latest()->binaries().first().left(4), QByteArray("OPUS"));
  s.leave();
}

QTEST_MAIN(SessionTalkTest)
#include "tst_session_talk.moc"
