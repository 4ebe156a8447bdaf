#include "WarningGuard.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQmlError>
#include <QThread>

#include <atomic>

namespace WarningGuard {
namespace {

// The test log's own handler, which ours hands every message to first.
QtMessageHandler testLog = nullptr;
// Guarded warnings printed while no test function ran (loading, tearing down).
std::atomic<int> strays{0};

void report(const QString& message, const char* file, int line) {
  if (!fails(message)) return;
  if (QThread::currentThread() != QCoreApplication::instance()->thread() || !QTest::currentTestFunction()) {
    ++strays;
    return;
  }
  QTest::qFail(qPrintable(QStringLiteral("a warning: ") + message), file ? file : "", line);
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  testLog(type, context, message);
  if (type == QtWarningMsg || type == QtCriticalMsg) report(message, context.file, context.line);
}

int withStrays(int result) {
  if (result != 0 || strays == 0) return result;
  fprintf(stderr, "FAIL: %d guarded warning(s) printed outside the test functions\n", int(strays));
  return 1;
}

}  // namespace

bool fails(const QString& message) {
  const auto in = [&](const QStringList& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const QString& p) { return message.contains(p); });
  };
  return in(kFaults) && !in(kAllowed);
}

int exec(QObject* test, int argc, char** argv) {
  QTest::qInit(test, argc, argv);  // installs the test log's handler
  testLog = qInstallMessageHandler(handler);
  const int result = QTest::qRun();
  qInstallMessageHandler(testLog);
  QTest::qCleanup();
  return withStrays(result);
}

int QuickSetup::result(int quickTestResult) const { return withStrays(quickTestResult); }

bool QuickSetup::has(const char* signature) const { return inner_->metaObject()->indexOfMethod(signature) >= 0; }

void QuickSetup::applicationAvailable() {
  if (has("applicationAvailable()")) QMetaObject::invokeMethod(inner_, "applicationAvailable");
}

void QuickSetup::qmlEngineAvailable(QQmlEngine* engine) {
  // A Qt Quick test installs the test log's handler only as its first test case
  // starts; the engine's own signal carries every QML warning before that too.
  connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
    for (const QQmlError& w : warnings) report(w.toString(), nullptr, w.line());
  });
  if (has("qmlEngineAvailable(QQmlEngine*)"))
    QMetaObject::invokeMethod(inner_, "qmlEngineAvailable", Q_ARG(QQmlEngine*, engine));
}

void QuickSetup::cleanupTestCase() {
  if (has("cleanupTestCase()")) QMetaObject::invokeMethod(inner_, "cleanupTestCase");
}

}  // namespace WarningGuard
