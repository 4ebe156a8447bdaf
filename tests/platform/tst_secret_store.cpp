// The secret store against the desktop's real Secret Service (gnome-keyring on the
// test bus), its memory fallback when no secret store answers, and a Secret Service
// that takes calls and never answers (run on a bus of the test's own).
#include "platform/ReadSecret.h"
#include "platform/SecretStore.h"
#include "platform/SilentSecretsBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <memory>

class SecretStoreTest : public QObject {
  Q_OBJECT

  // Set where the test runs without a reachable session bus.
  const bool noService = qEnvironmentVariableIsSet("CORV_NO_SECRET_SERVICE");
  const bool silentService = qEnvironmentVariableIsSet("CORV_SILENT_SECRET_SERVICE");
  // One service name per run, so runs never see each other's entries.
  const QString service = QStringLiteral("corvintale-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

private slots:
  void keptInTheSecretService();
  void memoryWhenNoStoreAnswers();
  void silentStoreNeverHoldsTheCaller();
};

void SecretStoreTest::keptInTheSecretService() {
  if (noService || silentService) QSKIP("this run has no answering Secret Service");
  const QString key = QStringLiteral("pk:https://relay.example/s/abc/");
  {
    SecretStore store(service);
    QCOMPARE(readSecret(store, key), std::nullopt);
    QVERIFY(store.backed());
    store.write(key, QStringLiteral("first"));
    store.write(key, QStringLiteral("second"));  // replaces
  }
  {
    SecretStore fresh(service);  // nothing in memory: only the Secret Service knows
    QCOMPARE(readSecret(fresh, key), std::optional<QString>(QStringLiteral("second")));
    QVERIFY(fresh.backed());
    QVERIFY(fresh.knows(key));  // an answer is kept for the process
    QCOMPARE(readSecret(fresh, QStringLiteral("pk:https://relay.example/s/other/")), std::nullopt);
    fresh.remove(key);
  }
  {
    // A write made while a read is on its way is newer than the read's answer.
    SecretStore late(service);
    bool answered = false;
    QObject context;
    late.read(key, &context, [&](const std::optional<QString>&) { answered = true; });
    late.write(key, QStringLiteral("third"));
    QTRY_VERIFY(answered);
    QCOMPARE(readSecret(late, key), std::optional<QString>(QStringLiteral("third")));
    late.remove(key);
  }
  SecretStore after(service);
  QCOMPARE(readSecret(after, key), std::nullopt);

  // A reader gone before the store answers hears nothing.
  SecretStore fresh(service);  // not answered yet
  bool heard = false;
  {
    QObject gone;
    fresh.read(QStringLiteral("pk:https://relay.example/s/gone/"), &gone,
               [&](const std::optional<QString>&) { heard = true; });
  }
  QTRY_VERIFY(fresh.backed());  // the answer has come
  QTest::qWait(100);            // and been handed to the main thread
  QVERIFY(!heard);
}

void SecretStoreTest::memoryWhenNoStoreAnswers() {
  if (!noService) QSKIP("this run has a Secret Service");
  const QString key = QStringLiteral("pk:http://127.0.0.1:1/s/x/");
  SecretStore store(service);
  store.write(key, QStringLiteral("kept"));
  QCOMPARE(readSecret(store, key), std::optional<QString>(QStringLiteral("kept")));
  QVERIFY(!store.backed());
  store.remove(key);
  QCOMPARE(readSecret(store, key), std::nullopt);
  store.write(key, QStringLiteral("again"));
  SecretStore other(service);  // another process's view: nothing was stored anywhere
  QCOMPARE(readSecret(other, key), std::nullopt);
  QVERIFY(!other.knows(key));
}

// A read of a store that never answers comes back empty once the wait is over,
// never inside the call, while the caller's events go on; it is not remembered,
// so the next read asks the store again. What was written is still kept.
void SecretStoreTest::silentStoreNeverHoldsTheCaller() {
  if (!silentService) QSKIP("this run has no silent Secret Service");
  const QString key = QStringLiteral("pk:http://127.0.0.1:1/s/y/");
  SecretStore store(service, std::chrono::milliseconds(300));
  for (int round = 0; round < 2; ++round) {
    bool answered = false;
    std::optional<QString> value = QStringLiteral("unset");
    QObject context;
    store.read(key, &context, [&](const std::optional<QString>& v) {
      answered = true;
      value = v;
    });
    QVERIFY(!answered);
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    QTRY_VERIFY(answered);
    QCOMPARE(value, std::nullopt);
    QVERIFY(!store.knows(key));
  }
  store.write(key, QStringLiteral("typed"));
  QCOMPARE(readSecret(store, key), std::optional<QString>(QStringLiteral("typed")));

  // The app's own wait: three seconds, neither much less nor much more.
  SecretStore standard(service);
  bool answered = false;
  QObject context;
  QElapsedTimer waited;
  waited.start();
  standard.read(key, &context, [&](const std::optional<QString>&) { answered = true; });
  QTRY_VERIFY_WITH_TIMEOUT(answered, 6000);
  QVERIFY2(waited.elapsed() >= 2500, qPrintable(QString("%1 ms").arg(waited.elapsed())));
}

int main(int argc, char** argv) {
  std::unique_ptr<SilentSecretsBus> bus;
  if (qEnvironmentVariableIsSet("CORV_SILENT_SECRET_SERVICE")) bus = std::make_unique<SilentSecretsBus>();
  QCoreApplication app(argc, argv);
  if (bus && !bus->serving) qFatal("no silent Secret Service");
  SecretStoreTest test;
  return WarningGuard::exec(&test, argc, argv);
}

#include "tst_secret_store.moc"
