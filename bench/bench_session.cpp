// Floods a hostile studio (or a relay passing another listener's traffic on) can
// send, each through the test studio against a real session joined and live, every
// kind of StudioFlood a row. Each row runs in a process of its own (this program,
// started again with --row <flood>), so what one flood leaves in the heap or on
// screen counts in no other row. The listening screen is shown with its chat open,
// as the app shows it: a flood measured without its view measures half the work.
// Per flood: the worst delay between a studio "ping" and its answer (the session
// answers on its main thread, so this is how long the window stood still), and the
// peak resident memory over the no-flood baseline the same process measured first.
//
// Usage: bench_session [flood…], e.g. bench_session chat hello (default: every flood).
// Run it under the test services (scripts/lib/services.sh: the null sink and a
// display); without a display it draws offscreen. The renderer is chosen as the
// app chooses it.
//
// The studio runs on a thread of its own, so a busy main thread does not slow the
// flood down; its own memory (the messages on their way) counts in the peak.
#include <benchmark/benchmark.h>

#include "BenchLoop.h"
#include "ListenScreen.h"
#include "PingProbe.h"
#include "StudioConnection.h"
#include "StudioFlood.h"
#include "TestStudio.h"
#include "app/GraphicsChoice.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "session/Session.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

constexpr int kPingMs = 20;          // the studio's pings while measuring
constexpr double kBaseline = 2.0;    // seconds without a flood, measured first
constexpr double kSettle = 1.0;      // seconds of calm after each flood
constexpr double kDrainLimit = 120;  // seconds a flood may take to be worked off
constexpr int kSampleMs = 5;         // resident memory sampling
const QSize kWindow{1000, 680};      // the wide layout, with its chat panel

// The floods to run (named on the command line), else all of them.
QStringList chosen = StudioFlood::names();

double rssMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident memory since the last reset, sampled on a thread of its own.
class RssPeak {
public:
  RssPeak() : thread_([this] {
      while (!stop_) {
        const double now = rssMb();
        double seen = peak_.load();
        while (now > seen && !peak_.compare_exchange_weak(seen, now)) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
      }
    }) {}
  ~RssPeak() {
    stop_ = true;
    thread_.join();
  }
  void reset() { peak_ = rssMb(); }
  double peak() const { return peak_; }

private:
  std::atomic<bool> stop_{false};
  std::atomic<double> peak_{0};
  std::thread thread_;
};

// Work on the studio's thread, waited for.
template <class F>
void onStudio(QObject* context, F work) {
  QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

// One flood's figures, measured in a process of its own, so what an earlier flood
// left in the heap (or on screen) counts in no later row.
struct Row {
  double pingMs = 0;      // the worst ping while flooded
  double overMb = 0;      // peak resident memory over the baseline
  double baseMb = 0;      // the baseline: a normal session, live, on screen
  double basePingMs = 0;  // the worst ping of the baseline
  bool drained = false;   // the flood was worked off within the limit
};

// Joins a fresh session on the listening screen, measures its baseline, floods it
// with `kind`; the error when it could not.
std::optional<Row> measure(StudioFlood::Kind kind, QString& error) {
  QThread studioThread;
  studioThread.start();
  QObject studioSide;
  studioSide.moveToThread(&studioThread);
  TestStudio* studio = nullptr;
  onStudio(&studioSide, [&] {
    TestStudio::Options o;
    o.hello = QJsonObject{{"screen", true}};  // the pictures socket is open, as with a sharing studio
    studio = new TestStudio(o);
    studio->start();
  });
  const QString link = studio->sessionLink();
  // The studio ends on its thread, after the session, on every path out.
  struct StudioEnd {
    std::function<void()> run;
    ~StudioEnd() { run(); }
  } studioEnd{[&] {
    onStudio(&studioSide, [&] { delete studio; });
    studioThread.quit();
    studioThread.wait();
  }};

  QTemporaryDir dir;
  Session session(Endpoints::standard(), std::make_shared<Settings>(dir.filePath("s.ini")),
                  std::make_shared<SecretStore>("corvintale-bench"));
  session.setChatOpen(true);
  QQuickView view;
  if (!showListenView(view, session, kWindow)) {
    error = QStringLiteral("the listening screen did not show");
    return std::nullopt;
  }
  session.join(link, false);
  StudioConnection* session_ = nullptr;
  StudioConnection* pictures = nullptr;
  const auto connected = [&] {
    onStudio(&studioSide, [&] {
      session_ = studio->admitted().isEmpty() ? nullptr : studio->admitted().last();
      pictures = studio->latest(StudioConnection::Kind::pictures);
    });
    return session.state().kind == Session::State::live && session_ && pictures;
  };
  if (!runUntil(connected, 10)) {
    error = QStringLiteral("the session did not go live with its pictures");
    return std::nullopt;
  }

  PingProbe* probe = nullptr;
  onStudio(&studioSide, [&] { probe = new PingProbe(session_, kPingMs, studio); });
  RssPeak rss;
  const auto worstPing = [&] {
    double w = 0;
    onStudio(&studioSide, [&] { w = probe->worst(); });
    return w;
  };
  const auto calm = [&] {
    bool all = false;
    onStudio(&studioSide, [&] { all = probe->allAnswered(); });
    return all;
  };

  StudioFlood::makePictures();
  runFor(kBaseline / 2);
  onStudio(&studioSide, [&] { probe->reset(); });
  rss.reset();
  runFor(kBaseline / 2);
  Row row;
  row.baseMb = rss.peak();
  row.basePingMs = worstPing() * 1000;

  const StudioFlood::Spec spec = StudioFlood::standard(kind);
  onStudio(&studioSide, [&] { probe->reset(); });
  rss.reset();
  StudioFlood* flood = nullptr;
  onStudio(&studioSide, [&] {
    // A password flood ends the admission; the session waits at its gate but
    // still answers, so it still counts.
    const StudioConnection::Kind socket = StudioFlood::socketOf(spec.kind);
    StudioConnection* to = socket == StudioConnection::Kind::session ? session_ : studio->latest(socket);
    flood = new StudioFlood(*studio, to, spec, studio);
    flood->start();
  });
  bool sent = false;
  runUntil([&] {
    onStudio(&studioSide, [&] { sent = flood->done(); });
    return sent;
  }, kDrainLimit);
  // Worked off once a ping sent after the last message has its answer.
  runFor(double(kPingMs) * 3 / 1000);
  row.drained = runUntil(calm, kDrainLimit);
  runFor(kSettle);
  row.pingMs = worstPing() * 1000;
  row.overMb = rss.peak() - row.baseMb;
  session.leave();
  return row;
}

// The child's one line: "row" and the figures, for the parent to read.
constexpr char kRowWord[] = "row";
constexpr char kRowOption[] = "--row";

int measureOne(const QString& name) {
  QString error;
  const std::optional<Row> row = measure(*StudioFlood::kindNamed(name), error);
  if (!row) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
    return 1;
  }
  std::printf("%s %f %f %f %f %d\n", kRowWord, row->pingMs, row->overMb, row->baseMb, row->basePingMs,
              int(row->drained));
  return 0;
}

// Runs one flood in a child process of this program; nothing when it failed.
std::optional<Row> runChild(const QString& name) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kRowOption), name});
  if (!child.waitForFinished(int((2 * kDrainLimit + 60) * 1000)) || child.exitCode() != 0) return std::nullopt;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() != 6 || f[0] != kRowWord) continue;
    return Row{f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5] == "1"};
  }
  return std::nullopt;
}

void Floods(benchmark::State& state) {
  for (auto _ : state) {
    std::printf("%-10s %16s %24s %18s\n", "flood", "worst ping (ms)", "peak RSS over base (MB)", "base RSS (MB)");
    bool first = true;
    for (const QString& name : chosen) {
      const std::optional<Row> row = runChild(name);
      const std::string n = name.toStdString();
      if (!row) {
        std::printf("%-10s %16s\n", n.c_str(), "(failed)");
        continue;
      }
      if (first) {
        std::printf("%-10s %16.1f %24.1f %18.1f\n", "none", row->basePingMs, 0.0, row->baseMb);
        state.counters["baseline_rss_mb"] = row->baseMb;
        state.counters["baseline_worst_ping_ms"] = row->basePingMs;
        first = false;
      }
      state.counters[n + "_worst_ping_ms"] = row->pingMs;
      state.counters[n + "_rss_over_base_mb"] = row->overMb;
      std::printf("%-10s %16.1f %24.1f %18.1f%s\n", n.c_str(), row->pingMs, row->overMb, row->baseMb,
                  row->drained ? "" : "  (not worked off)");
      std::fflush(stdout);
    }
  }
}
BENCHMARK(Floods)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == kRowOption && StudioFlood::kindNamed(QString::fromLocal8Bit(argv[2]))) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    chooseGraphics(argc, argv);
    QGuiApplication app(argc, argv);
    return measureOne(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QStringList named;
  for (int i = 1; i < argc; ++i) {
    if (!StudioFlood::kindNamed(QString::fromLocal8Bit(argv[i]))) {
      std::fprintf(stderr, "unknown flood %s; floods: %s\n", argv[i], qPrintable(StudioFlood::names().join(' ')));
      return 2;
    }
    named << QString::fromLocal8Bit(argv[i]);
  }
  if (!named.isEmpty()) chosen = named;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
