// How long the window stops answering while a listener joins: the longest
// main-thread stall from the join until 5 s after the session went live, with the
// app's real window and views, against the test studio on 127.0.0.1, for each
// kind of secret store a desktop may have.
//   bench_join            the table, one fresh process and private bus per case
//   bench_join --probe L  one join of session link L on this process's bus
// Needs a display and a sound server (scripts/test's services, or xvfb-run).
// CORV_BENCH_TRACE=1 prints each stall over 40 ms with its time from the join.
#include "app/CorvintaleApp.h"
#include "app/GraphicsChoice.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "session/Endpoints.h"
#include "session/Session.h"

#include <QElapsedTimer>
#include <QThread>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

namespace {

constexpr int kBeatMs = 2;             // the meter's beat on the main thread
constexpr qint64 kAfterLiveMs = 5000;  // measured on after the session went live
constexpr qint64 kGiveUpMs = 30000;    // a join that never goes live

// One join in this process: prints "stall <ms> live <ms>" (live: from the join).
int probe(int argc, char** argv, const QString& link) {
  QTemporaryDir dir;
  CorvintaleApp app(argc, argv, [&dir] {
    return std::make_unique<Session>(Endpoints::standard(),
                                     std::make_shared<Settings>(dir.filePath(QStringLiteral("settings.ini"))),
                                     std::make_shared<SecretStore>(QStringLiteral("corvintale-bench")));
  });
  if (!app.showWindow()) return 1;
  Session* session = app.session();

  QElapsedTimer clock;
  qint64 last = 0, worst = 0, liveAt = -1;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (now - last > 40 && qEnvironmentVariableIsSet("CORV_BENCH_TRACE"))
      std::fprintf(stderr, "stall %lld ms at %lld ms (live at %lld)\n", (long long)(now - last), (long long)last, (long long)liveAt);
    worst = std::max(worst, now - last);
    last = now;
    if (liveAt < 0 && session->stateKind() == SessionState::live) liveAt = now;
    if ((liveAt >= 0 && now - liveAt >= kAfterLiveMs) || now >= kGiveUpMs) app.quit();
  });
  // The join starts once the window has drawn, as a person's would.
  QTimer::singleShot(1000, [&] {
    clock.start();
    beat.start(kBeatMs);
    session->join(link, false);
  });
  app.exec();
  std::printf("stall %lld live %lld\n", static_cast<long long>(worst), static_cast<long long>(liveAt));
  return liveAt < 0 ? 1 : 0;
}

// A program kept for one case, ended with it.
struct Running {
  QProcess p;
  ~Running() {
    p.kill();
    p.waitForFinished();
  }
};

bool startBus(Running& bus, QProcessEnvironment& env) {
  bus.p.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
  if (!bus.p.waitForReadyRead(5000)) return false;
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus.p.readLine().trimmed()));
  return true;
}

bool waitForLine(QProcess& p, const QString& start, QString* rest = nullptr) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000) {
    if (!p.canReadLine() && !p.waitForReadyRead(500)) continue;
    const QString line = QString::fromUtf8(p.readLine()).trimmed();
    if (line.startsWith(start)) {
      if (rest) *rest = line.mid(start.size()).trimmed();
      return true;
    }
  }
  return false;
}

// The Secret Service of one case, on the case's bus.
bool startStore(const QString& kind, Running& store, const QProcessEnvironment& env, const QString& data) {
  QProcessEnvironment e = env;
  e.insert(QStringLiteral("XDG_DATA_HOME"), data);
  store.p.setProcessEnvironment(e);
  if (kind == QLatin1String("none")) return true;
  if (kind == QLatin1String("silent")) {
    store.p.start(QStringLiteral(CORV_SILENTSECRETS), {});
    return waitForLine(store.p, QStringLiteral("serving"));
  }
  // gnome-keyring, its login keyring made and unlocked with a throw-away password.
  store.p.start(QStringLiteral("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
  if (!store.p.waitForStarted()) return false;
  store.p.write("corvintale");
  store.p.waitForBytesWritten();  // no event loop runs here to send it
  store.p.closeWriteChannel();
  for (int i = 0; i < 50; ++i) {
    QProcess ask;
    ask.setProcessEnvironment(env);
    ask.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                            "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
    ask.waitForFinished();
    if (ask.readAllStandardOutput().contains("true")) return true;
    QThread::msleep(100);
  }
  return false;
}

int table(const QString& self) {
  QTextStream out(stdout);
  out << "| secret store | longest main-thread stall, join to 5 s after live (ms) | join to live (ms) |\n"
      << "|---|---|---|\n";
  const QList<std::pair<QString, QString>> cases{
      {"none", "no Secret Service"}, {"keyring", "gnome-keyring, unlocked"}, {"silent", "a Secret Service that never answers"}};
  int failures = 0;
  // A first join warms what every later start finds warm on a person's machine
  // (the font and shader caches); it is not reported.
  bool warm = false;
  for (int i = -1; i < cases.size(); ++i) {
    const auto& [kind, name] = cases[std::max(i, 0)];
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Running bus, store, studio, probe;
    if (!startBus(bus, env) || !startStore(kind, store, env, data.path())) {
      out << "| " << name << " | could not start its services | |\n";
      ++failures;
      continue;
    }
    studio.p.start(QStringLiteral(CORV_TESTSTUDIO), {"--port", "0", "--signal", "tone"});
    QString link;
    if (!waitForLine(studio.p, QStringLiteral("session link:"), &link)) {
      out << "| " << name << " | the test studio did not start | |\n";
      ++failures;
      continue;
    }
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    probe.p.setProcessEnvironment(env);
    probe.p.start(self, {"--probe", link});
    probe.p.waitForFinished(kGiveUpMs + 10000);
    const auto m = QRegularExpression(QStringLiteral("stall (\\d+) live (-?\\d+)"))
                       .match(QString::fromUtf8(probe.p.readAllStandardOutput()));
    if (!m.hasMatch() || m.captured(2).toInt() < 0) {
      out << "| " << name << " | never went live | |\n";
      ++failures;
      continue;
    }
    if (!warm) {
      warm = true;
      continue;
    }
    out << "| " << name << " | " << m.captured(1) << " | " << m.captured(2) << " |\n";
    out.flush();
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (QByteArray(argv[i]) != "--probe") continue;
    chooseGraphics(argc, argv);  // the renderer the app would choose here
    return probe(argc, argv, QString::fromLocal8Bit(argv[i + 1]));
  }
  QCoreApplication app(argc, argv);
  return table(QCoreApplication::applicationFilePath());
}
