// What the app costs while a listener runs it: the real app (`corvintale`) joined
// to the test studio on 127.0.0.1, under Xvfb with the private services of the
// tests (scripts/lib/services.sh), live for 20 s. Per case: the app's CPU time as a
// share of one core over those 20 s, its peak resident memory, its threads, and the
// renderer Qt Quick used. Cases: pictures off and on (10 a second), each with the
// app's own choice of renderer and with each renderer forced; then with its window
// unmapped, as a minimised window is (with xdotool). Last, for scale, what
// Qt Quick's software renderer costs alone to show a blank display of the level
// display's size at its live frame rate (bench_quick_floor).
//
// Run as build/bench/bench_app: it starts the services itself and runs again inside
// them (the services stop, by their process ids, when it ends).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr double kSettleSeconds = 4;   // after the session socket opened: live, pictures flowing
constexpr double kMeasureSeconds = 20;
constexpr int kJoinTimeoutMs = 20000;
constexpr int kPicturesPerSecond = 10;
constexpr auto kInsideServices = "CORV_BENCH_APP_INSIDE";

struct Case {
  const char* graphics;  // the column's name
  const char* variable;  // the environment setting that forces it, or none
  const char* value;
  bool pictures;
  bool hidden = false; // the window unmapped, as a minimised one is, before measuring
};

struct Figures {
  double cpuShare = 0;  // of one core
  double peakMB = 0;
  int threads = 0;
  QString renderer;
  QString error;
};

// utime + stime of a process, in seconds (all its threads).
std::optional<double> cpuSeconds(qint64 pid)
{
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray line = f.readAll();
  // Fields after the command name, which is in parentheses and may hold spaces.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13)
    return std::nullopt;
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// A "Name:  value kB" line of /proc/<pid>/status, as a number.
double statusValue(qint64 pid, const QByteArray& name)
{
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(name + ':'))
      return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble();
  return 0;
}

// Waits until `process` printed a line holding `text`, keeping what it printed.
bool waitForLine(QProcess& process, QByteArray& seen, const QByteArray& text, int timeoutMs)
{
  QElapsedTimer t;
  t.start();
  process.waitForStarted(timeoutMs);
  while (!seen.contains(text)) {
    if (t.elapsed() > timeoutMs || process.state() != QProcess::Running)
      return false;
    process.waitForReadyRead(100);
    seen += process.readAll();
  }
  return true;
}

// Unmaps every window of process `pid`, as a window manager does on minimising.
bool unmapWindows(qint64 pid)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                            "", "windowunmap", "--sync", "%@"});
  return xdotool.waitForFinished(kJoinTimeoutMs) && xdotool.exitStatus() == QProcess::NormalExit
         && xdotool.exitCode() == 0;
}

// The figures of a running process over kMeasureSeconds, after kSettleSeconds; ends it.
Figures sample(QProcess& process)
{
  Figures out;
  QThread::msleep(qint64(kSettleSeconds * 1000));
  const qint64 pid = process.processId();
  const auto before = cpuSeconds(pid);
  QElapsedTimer wall;
  wall.start();
  QThread::msleep(qint64(kMeasureSeconds * 1000));
  const auto after = cpuSeconds(pid);
  const double spent = double(wall.nsecsElapsed()) / 1e9;
  out.peakMB = statusValue(pid, "VmHWM") / 1024;
  out.threads = int(statusValue(pid, "Threads"));
  if (before && after)
    out.cpuShare = (*after - *before) / spent;
  else
    out.error = "it ended";
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
  }
  const QByteArray log = process.readAll();
  out.renderer = log.contains("Loading backend software") ? "software" : log.contains("backend OpenGL") ? "OpenGL" : "?";
  return out;
}

Figures measure(const Case& c)
{
  Figures out;
  QTemporaryDir home; // fresh settings for every case
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("QT_QUICK_BACKEND"));
  env.remove(QStringLiteral("QSG_RHI_BACKEND"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath("cache"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));

  QProcess studio;
  studio.setProcessEnvironment(env);
  QStringList args{"--signal", "loop"};
  if (c.pictures)
    args << "--hello" << R"({"screen":true})" << "--pictures" << QString::number(kPicturesPerSecond);
  studio.start(QStringLiteral(TESTSTUDIO_EXE), args);
  QByteArray studioOut;
  if (!waitForLine(studio, studioOut, "type help", kJoinTimeoutMs)) {
    out.error = "the test studio did not start";
    return out;
  }
  const int at = studioOut.indexOf("session link: ") + 14;
  const QString link = QString::fromUtf8(studioOut.mid(at, studioOut.indexOf('\n', at) - at));

  QProcess app;
  if (c.variable)
    env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
  env.insert(QStringLiteral("QSG_INFO"), QStringLiteral("1")); // names the renderer at start
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::MergedChannels);
  app.start(QStringLiteral(CORVINTALE_EXE), {link});
  const QByteArray joined = c.pictures ? "/ws3/screen" : "opened /";
  if (!waitForLine(studio, studioOut, joined, kJoinTimeoutMs)) {
    const bool ended = app.state() != QProcess::Running;
    app.kill();
    app.waitForFinished();
    // Why, for the reader: how the app ended, or what it and the studio said last.
    const QList<QByteArray> said = app.readAll().trimmed().split('\n');
    const QList<QByteArray> heard = studioOut.trimmed().split('\n');
    out.error = QStringLiteral("the app did not join (%1; app: \"%2\"; studio: \"%3\")")
                    .arg(ended ? QStringLiteral("it ended with %1").arg(app.exitCode()) : QStringLiteral("still running"),
                         QString::fromUtf8(said.last()), QString::fromUtf8(heard.last()));
  } else if (c.hidden && !unmapWindows(app.processId())) {
    out.error = "cannot unmap the window (needs xdotool)";
    app.kill();
    app.waitForFinished();
  } else {
    out = sample(app);
  }
  studio.terminate();
  studio.waitForFinished(5000);
  return out;
}

// Qt Quick's software renderer alone, showing a blank display of the level display's
// size at its live frame rate (bench_quick_floor): what no drawing of ours can save.
Figures measureFloor()
{
  QProcess floor;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("QSG_INFO"), QStringLiteral("1"));
  floor.setProcessEnvironment(env);
  floor.setProcessChannelMode(QProcess::MergedChannels);
  floor.start(QStringLiteral(QUICK_FLOOR_EXE), {});
  if (!floor.waitForStarted(kJoinTimeoutMs)) {
    Figures out;
    out.error = "bench_quick_floor did not start";
    return out;
  }
  return sample(floor);
}

// Runs this program again inside the private services.
int runInsideServices(char** argv)
{
  const QByteArray script = QByteArray("source '") + SERVICES_SH + "'\n"
                            "corv_start_dbus\ncorv_start_keyring\ncorv_start_pulse\ncorv_start_xvfb\n"
                            "\"$0\" \"$@\"\n";
  setenv(kInsideServices, "1", 1);
  std::vector<char*> args{const_cast<char*>("bash"), const_cast<char*>("-c"), const_cast<char*>(script.constData())};
  for (char** a = argv; *a; ++a)
    args.push_back(*a);
  args.push_back(nullptr);
  execv("/bin/bash", args.data());
  std::perror("bench_app: bash");
  return 1;
}

} // namespace

int main(int argc, char** argv)
{
  if (!qEnvironmentVariableIsSet(kInsideServices))
    return runInsideServices(argv);
  QCoreApplication app(argc, argv);
  const Case cases[] = {
      {"app's choice", nullptr, nullptr, false},
      {"software forced", "QT_QUICK_BACKEND", "software", false},
      {"OpenGL forced", "QSG_RHI_BACKEND", "opengl", false},
      {"app's choice", nullptr, nullptr, true},
      {"software forced", "QT_QUICK_BACKEND", "software", true},
      {"OpenGL forced", "QSG_RHI_BACKEND", "opengl", true},
      {"app's choice, window minimised", nullptr, nullptr, false, true},
  };
  QTextStream out(stdout);
  out << "| pictures | graphics | renderer used | CPU, share of one core | peak RSS | threads |\n"
         "|---|---|---|---|---|---|\n";
  out.flush();
  auto row = [&](const QString& pictures, const QString& graphics, const Figures& f) {
    out << "| " << pictures << " | " << graphics << " | ";
    if (!f.error.isEmpty())
      out << f.error << " | | | |\n";
    else
      out << f.renderer << " | " << QString::number(100 * f.cpuShare, 'f', 1) << " % | "
          << QString::number(f.peakMB, 'f', 0) << " MB | " << f.threads << " |\n";
    out.flush();
  };
  for (const Case& c : cases)
    row(c.pictures ? "on, 10/s" : "off", c.graphics, measure(c));
  row("(no app)", "Qt Quick alone, a blank display at 60 frames a second", measureFloor());
  out << "Aim: pictures off at most 5 % and 150 MB, pictures on at most 20 %, with the app's choice.\n";
  return 0;
}
