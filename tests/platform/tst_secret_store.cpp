// The secret store against the desktop's real Secret Service (gnome-keyring on the
// test bus), and its memory fallback when no secret store answers.
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QUuid>
#include <QtTest>

class SecretStoreTest : public QObject {
  Q_OBJECT

  // Set where the test runs without a reachable session bus.
  const bool noService = qEnvironmentVariableIsSet("CORV_NO_SECRET_SERVICE");
  // One service name per run, so runs never see each other's entries.
  const QString service = QStringLiteral("corvintale-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

private slots:
  void keptInTheSecretService();
  void memoryWhenNoStoreAnswers();
};

void SecretStoreTest::keptInTheSecretService() {
  if (noService) QSKIP("this run has no session bus");
  const QString key = QStringLiteral("pk:https://relay.example/s/abc/");
  {
    SecretStore store(service);
    QCOMPARE(store.read(key), std::nullopt);
    QVERIFY(store.backed());
    store.write(key, QStringLiteral("first"));
    store.write(key, QStringLiteral("second"));  // replaces
    QVERIFY(store.backed());
  }
  {
    SecretStore fresh(service);  // nothing in memory: only the Secret Service knows
    QCOMPARE(fresh.read(key), std::optional<QString>(QStringLiteral("second")));
    QCOMPARE(fresh.read(QStringLiteral("pk:https://relay.example/s/other/")), std::nullopt);
    fresh.remove(key);
  }
  SecretStore after(service);
  QCOMPARE(after.read(key), std::nullopt);
}

void SecretStoreTest::memoryWhenNoStoreAnswers() {
  if (!noService) QSKIP("this run has a Secret Service");
  const QString key = QStringLiteral("pk:http://127.0.0.1:1/s/x/");
  SecretStore store(service);
  store.write(key, QStringLiteral("kept"));
  QVERIFY(!store.backed());
  QCOMPARE(store.read(key), std::optional<QString>(QStringLiteral("kept")));
  store.remove(key);
  QCOMPARE(store.read(key), std::nullopt);
  store.write(key, QStringLiteral("again"));
  SecretStore other(service);  // another process's view: nothing was stored anywhere
  QCOMPARE(other.read(key), std::nullopt);
}

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "tst_secret_store.moc"
