// The player on the real output: a 1 kHz stream through PortAudio into the
// PulseAudio null sink, recorded from the sink's monitor and analysed; the
// engine's life (start, mute, stop, restart) and its failure line.
#include <QtTest>

#include "StudioAudioPacketMaker.h"
#include "StudioSignals.h"
#include "media/Player.h"
#include "platform/AudioOutput.h"

#include <chrono>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {
constexpr double kRate = 48000;
constexpr int kPacketFrames = 480;  // 10 ms, as a studio sends
constexpr double kAmplitude = 0.5;
constexpr int kBlock = 480;         // analysis block: 10 ms

// Feeds `seconds` of a 1 kHz tone from its own thread, as the socket's callback
// queue would: the first 0.2 s at once (the start-up grace period keeps such a
// surplus, so a busy machine cannot starve the stream), then in real time.
void stream(Player& player, double seconds) {
  constexpr int kAhead = 20;
  StudioAudioPacketMaker maker(StudioAudioPacketMaker::Format::f32, kRate);
  SineTone tone(1000, kAmplitude, kRate);
  std::vector<float> pcm(2 * kPacketFrames);
  const auto start = std::chrono::steady_clock::now();
  const int packets = int(seconds * kRate / kPacketFrames);
  for (int i = 0; i < packets; ++i) {
    tone.fill(pcm.data(), kPacketFrames);
    player.feed(maker.make(pcm.data(), kPacketFrames, StudioAudioFlags::playing, 0));
    if (i >= kAhead)
      std::this_thread::sleep_until(start + std::chrono::microseconds((i - kAhead + 1) * 10000));
  }
}
}  // namespace

class PlayerDevice : public QObject {
  Q_OBJECT
  // A null sink of this test's own, the default for its streams: other tests that
  // play into the shared sink meanwhile cannot mix into what it records.
  QString sinkModule;

private slots:
  void initTestCase();
  void cleanupTestCase();
  void toneReachesTheSink();
  void engineLife();
  void engineFailureIsReported();
};

void PlayerDevice::initTestCase() {
  QProcess pactl;
  pactl.start("pactl", {"load-module", "module-null-sink", "sink_name=playerdevice", "rate=48000", "channels=2",
                        "norewinds=1"});
  QVERIFY(pactl.waitForFinished(5000) && pactl.exitCode() == 0);
  sinkModule = QString::fromLatin1(pactl.readAllStandardOutput().trimmed());
  qputenv("PULSE_SINK", "playerdevice");  // read as each stream opens
}

void PlayerDevice::cleanupTestCase() {
  if (!sinkModule.isEmpty()) QProcess::execute("pactl", {"unload-module", sinkModule});
}

void PlayerDevice::toneReachesTheSink() {
  QProcess rec;
  rec.start("parec", {"-d", "playerdevice.monitor", "--raw", "--format=float32le",
                      "--rate=48000", "--channels=2", "--latency-msec=20"});
  QVERIFY(rec.waitForStarted());
  QTest::qWait(300);  // the recorder is connected before the tone starts

  Player player;
  player.start(kRate);
  QVERIFY(player.engineRunning());
  QVERIFY(player.engine->outputLatency() > 0);
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    stream(player, 2.0);
    done = true;
  });
  while (!done) QTest::qWait(20);  // the event loop drains the recorder meanwhile
  feeder.join();
  QTest::qWait(300);
  const int64_t dropouts = player.dropouts.load();
  player.stop();
  rec.terminate();
  QVERIFY(rec.waitForFinished(5000));
  const QByteArray raw = rec.readAllStandardOutput();
  const auto* samples = reinterpret_cast<const float*>(raw.constData());
  const int frames = int(raw.size() / 8);
  QVERIFY2(frames > int(kRate), qPrintable(QString("recorded %1 frames").arg(frames)));

  // Onset: the first clearly audible sample. Rebuffering is done there; from 50 ms
  // later to 100 ms before the tone ends every 10 ms block must hold the tone.
  int onset = 0;
  while (onset < frames && std::fabs(samples[2 * onset]) < 0.05f) ++onset;
  QVERIFY(onset < frames);
  int end = frames;
  while (end > onset && std::fabs(samples[2 * (end - 1)]) < 0.05f) --end;
  const int from = onset + int(0.05 * kRate), to = end - int(0.1 * kRate);
  QVERIFY2(to - from > int(1.5 * kRate), qPrintable(QString("tone lasted %1 frames").arg(end - onset)));

  QCOMPARE(dropouts, int64_t(0));  // the player itself never ran dry
  const double expectedRms = kAmplitude / std::sqrt(2.0);
  int crossings = 0;
  for (int b = from; b + kBlock <= to; b += kBlock) {
    double sumL = 0, sumR = 0;
    for (int i = b; i < b + kBlock; ++i) {
      sumL += double(samples[2 * i]) * samples[2 * i];
      sumR += double(samples[2 * i + 1]) * samples[2 * i + 1];
    }
    const double rmsL = std::sqrt(sumL / kBlock), rmsR = std::sqrt(sumR / kBlock);
    QVERIFY2(std::fabs(rmsL - expectedRms) < 0.03 && std::fabs(rmsR - expectedRms) < 0.03,
             qPrintable(QString("block at %1 s: rms %2 / %3")
                            .arg(double(b - onset) / kRate).arg(rmsL).arg(rmsR)));
  }
  for (int i = from; i + 1 < to; ++i)
    if (samples[2 * i] < 0 && samples[2 * i + 2] >= 0) ++crossings;
  const double hz = crossings * kRate / double(to - from);
  QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString("tone at %1 Hz").arg(hz)));
}

void PlayerDevice::engineLife() {
  Player player;
  QVERIFY(!player.hasEngine());
  player.start(kRate);
  QVERIFY(player.engineRunning());

  // The system stops the stream: the tick's ensureRunning() brings it back.
  player.engine->stop();
  QVERIFY(!player.engineRunning());
  player.ensureRunning();
  QVERIFY(player.engineRunning());
  player.engine->stop();
  player.restartIfStopped();
  QVERIFY(player.engineRunning());

  // Muting destroys the engine; unmuting builds a new one and rebuffers.
  player.setMuted(true);
  QVERIFY(!player.hasEngine());
  player.setMuted(false);
  QVERIFY(player.engineRunning());
  QVERIFY(player.rebuf);

  // start() with a rate no output exists for builds nothing; a good one recovers.
  for (double bad : {0.0, -44100.0, 1.0e9}) {
    player.start(bad);
    QVERIFY(!player.hasEngine());
    player.setMuted(true);
    player.setMuted(false);
    QVERIFY(!player.hasEngine());
  }
  player.start(44100);
  QVERIFY(player.engineRunning());
  QCOMPARE(player.engine->sampleRate(), 44100.0);

  player.shutdown();
  QVERIFY(!player.hasEngine());
}

void PlayerDevice::engineFailureIsReported() {
  // With no sound server the stream cannot open: one console line, and the
  // engine stays in place, not running, for ensureRunning() to retry.
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PULSE_SERVER", "unix:/nonexistent/pulse/native");
  env.insert("CORV_ENGINE_PROBE", "1");
  probe.setProcessEnvironment(env);
  probe.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(probe.waitForFinished(20000));
  const QString out = QString::fromUtf8(probe.readAllStandardOutput());
  const QStringList engineLines =
      QString::fromUtf8(probe.readAllStandardError()).split('\n').filter(QRegularExpression("^engine: .+"));
  QCOMPARE(engineLines.size(), 1);
  QCOMPARE(out.trimmed(), QString("engine kept: 1, running: 0"));
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("CORV_ENGINE_PROBE")) {
    Player player;
    player.start(kRate);
    player.ensureRunning();
    std::printf("engine kept: %d, running: %d\n", int(player.hasEngine()),
                int(player.engineRunning()));
    return player.hasEngine() ? 0 : 1;
  }
  PlayerDevice test;
  return WarningGuard::exec(&test, argc, argv);
}

#include "tst_player_device.moc"
