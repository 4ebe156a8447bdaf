#pragma once

// Every test main runs under the warning guard: a Qt or QML warning that names a
// fault of the views ("QML", "TypeError", "ReferenceError", "Binding loop",
// "Failed to load", "is not installed") fails the test function that printed it,
// unless it is one of the few that come from the test machine itself (kAllowed
// below). cmake/Testing.cmake includes this header in every test
// before its own code, so QTEST_MAIN, QTEST_GUILESS_MAIN, QTEST_APPLESS_MAIN and
// QUICK_TEST_MAIN_WITH_SETUP run the guard; a main of its own calls
// WarningGuard::exec in place of QTest::qExec.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtTest/qtest.h>

class QQmlEngine;

namespace WarningGuard {

// What a warning names when a view or a QML import is at fault.
inline const QStringList kFaults{QStringLiteral("QML"),          QStringLiteral("TypeError"),
                                 QStringLiteral("ReferenceError"), QStringLiteral("Binding loop"),
                                 QStringLiteral("Failed to load"), QStringLiteral("is not installed")};

// Warnings of that kind that come from the test machine, not from the app, each
// named by a part of its text. None so far: the whole suite runs without one.
inline const QStringList kAllowed{};

// Whether `message` fails a test: it names a fault and is not allowed.
bool fails(const QString& message);

// QTest::qExec with the guard installed over the test log's own handler.
int exec(QObject* test, int argc, char** argv);

// A Qt Quick test's setup object in front of the test's own: each QML engine's
// warnings go through the guard, then every call is handed on.
class QuickSetup : public QObject {
  Q_OBJECT
public:
  explicit QuickSetup(QObject* inner) : inner_(inner) {}
  // The process's exit code: a guarded warning outside any test function fails it.
  int result(int quickTestResult) const;

public slots:
  void applicationAvailable();
  void qmlEngineAvailable(QQmlEngine* engine);
  void cleanupTestCase();

private:
  bool has(const char* signature) const;
  QObject* inner_;
};

}  // namespace WarningGuard

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                        \
  int main(int argc, char* argv[]) {                               \
    TESTLIB_SELFCOVERAGE_START(#TestObject)                        \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
    __VA_ARGS__                                                    \
    TestObject tc;                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                     \
    return WarningGuard::exec(&tc, argc, argv);                    \
  }

#ifdef QT_QMLTEST_LIB  // linked with Qt6::QuickTest
#include <QtQuickTest/quicktest.h>
#undef QUICK_TEST_MAIN_WITH_SETUP
#ifdef QUICK_TEST_SOURCE_DIR
#define CORV_QUICK_TEST_SOURCE_DIR QUICK_TEST_SOURCE_DIR
#else
#define CORV_QUICK_TEST_SOURCE_DIR nullptr
#endif
#define QUICK_TEST_MAIN_WITH_SETUP(name, QuickTestSetupClass)                                  \
  int main(int argc, char** argv) {                                                            \
    QTEST_SET_MAIN_SOURCE_PATH                                                                 \
    QuickTestSetupClass setup;                                                                 \
    WarningGuard::QuickSetup guarded(&setup);                                                  \
    return guarded.result(                                                                     \
        quick_test_main_with_setup(argc, argv, #name, CORV_QUICK_TEST_SOURCE_DIR, &guarded)); \
  }
#endif
