// AudioOutput against a sound server of its own: the callback pulls frames, our
// own stop is not reported, losing the server is, and the stream comes back
// once the server does.
#include <QtTest>

#include "platform/AudioOutput.h"

#include <atomic>

namespace {
std::atomic<int> calls{0};

void silence(void*, int frames, float* const* out) {
  ++calls;
  std::fill(out[0], out[0] + frames, 0.0f);
  std::fill(out[1], out[1] + frames, 0.0f);
}

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(20);
  return done();
}
}  // namespace

class AudioOutputTest : public QObject {
  Q_OBJECT
  QTemporaryDir runtime;
  QProcess server;

  void startServer() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // Off the session bus, where the suite's own server holds the PulseAudio name.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.filePath("no-bus"));
    env.remove("DISPLAY");
    server.setProcessEnvironment(env);
    server.start("pulseaudio",
                 {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit",
                  "--load=module-null-sink sink_name=lossy rate=48000 channels=2 norewinds=1",
                  "--load=module-native-protocol-unix socket=" + runtime.filePath("native"),
                  "--log-target=file:" + runtime.filePath("pulse.log")});
    QVERIFY(server.waitForStarted());
    QFile log(runtime.filePath("pulse.log"));
    QVERIFY2(waitFor([&] { return QFile::exists(runtime.filePath("native")); }),
             qPrintable(QString("no server: %1").arg(log.open(QIODevice::ReadOnly) ? QString(log.readAll()) : QString())));
    QTest::qWait(200);
  }

private slots:
  void initTestCase() {
    // This process speaks only to its own server, which it may kill.
    qputenv("PULSE_SERVER", ("unix:" + runtime.filePath("native")).toUtf8());
    startServer();
  }
  void cleanupTestCase() {
    server.kill();
    server.waitForFinished();
  }

  void stopStartAndLoss();
};

void AudioOutputTest::stopStartAndLoss() {
  AudioOutput out(48000, &silence, nullptr);
  std::atomic<int> reports{0};
  out.setStoppedHandler([&] { ++reports; });
  std::string error;
  QVERIFY2(out.start(&error), error.c_str());
  QVERIFY(out.isRunning());
  QVERIFY(out.outputLatency() > 0);
  QVERIFY(waitFor([] { return calls > 20; }));

  // Our own stop and a restart: not reported.
  out.stop();
  QVERIFY(!out.isRunning());
  QVERIFY(out.start(&error));
  const int before = calls;
  QVERIFY(waitFor([&] { return calls > before + 20; }));
  QCOMPARE(reports.load(), 0);

  // The server dies: reported once; the stream cannot start meanwhile.
  server.kill();
  server.waitForFinished();
  QVERIFY(waitFor([&] { return reports.load() == 1; }));
  QVERIFY(!out.isRunning());
  QVERIFY(!out.start(&error));
  QVERIFY(!error.empty());

  // The server is back: the next start opens a new stream, which plays.
  QFile::remove(runtime.filePath("native"));
  startServer();
  QVERIFY2(out.start(&error), error.c_str());
  const int resumed = calls;
  QVERIFY(waitFor([&] { return calls > resumed + 20; }));
  QVERIFY(out.isRunning());
}

QTEST_GUILESS_MAIN(AudioOutputTest)
#include "tst_audio_output.moc"
