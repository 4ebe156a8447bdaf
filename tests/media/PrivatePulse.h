#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A sound server of the test's own, with a null sink for whatever plays, a sine
// tone playing into it, and the sink's monitor as the default microphone. (The
// server's sine source would be simpler, but it delivers in blocks of about two
// seconds; the monitor keeps the pace of a real microphone.) The process talks
// only to it (set PULSE_SERVER before the first stream opens).
class PrivatePulse {
public:
  explicit PrivatePulse(int micHz) : hz(micHz) {}
  ~PrivatePulse() {
    server.kill();
    server.waitForFinished();
  }

  // Starts the server and points this process at it; false with a reason.
  bool start(QString* why) {
    qputenv("PULSE_SERVER", ("unix:" + runtime.filePath("native")).toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // Off the session bus, where the suite's own server holds the PulseAudio name.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.filePath("no-bus"));
    env.remove("DISPLAY");
    server.setProcessEnvironment(env);
    server.start("pulseaudio",
                 {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit",
                  "--load=module-null-sink sink_name=quiet rate=48000 channels=2 norewinds=1",
                  QStringLiteral("--load=module-sine sink=quiet frequency=%1").arg(hz),
                  "--load=module-remap-source source_name=mic master=quiet.monitor",
                  "--load=module-native-protocol-unix socket=" + runtime.filePath("native"),
                  "--log-target=file:" + runtime.filePath("pulse.log")});
    if (!server.waitForStarted()) return fail(why, "pulseaudio did not start");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(runtime.filePath("native")) && t.elapsed() < 5000) QTest::qWait(20);
    if (!QFile::exists(runtime.filePath("native"))) return fail(why, "no server socket");
    QProcess pactl;
    pactl.start("pactl", {"set-default-source", "mic"});
    pactl.waitForFinished(5000);
    if (pactl.exitCode() != 0) return fail(why, "pactl: " + pactl.readAllStandardError());
    pactl.start("pactl", {"set-default-sink", "quiet"});
    pactl.waitForFinished(5000);
    return true;
  }

  // Ends the server and starts it again at the same address (a sound server
  // that restarts).
  bool restart(QString* why) {
    server.kill();
    server.waitForFinished();
    QFile::remove(runtime.filePath("native"));
    return start(why);
  }
  const int hz;

private:
  bool fail(QString* why, const QString& reason) {
    QFile log(runtime.filePath("pulse.log"));
    *why = reason + (log.open(QIODevice::ReadOnly) ? ": " + QString(log.readAll()) : QString());
    return false;
  }

  QTemporaryDir runtime;
  QProcess server;
};
