// The screen kept awake over the real session bus, against a recording screen
// saver: holds and releases in every order, a release while the hold is still on
// its way, and no service at all.
#include "FakeScreenSaver.h"
#include "platform/IdleTimer.h"

#include <QtTest>

class IdleTimerTest : public QObject {
  Q_OBJECT
private slots:
  void sequences_data();
  void sequences();
  void releaseWhileAsking();
  void noService();
};

void IdleTimerTest::sequences_data() {
  QTest::addColumn<QList<bool>>("steps");  // setDisabled values, each settled before the next
  QTest::addColumn<QStringList>("calls");
  QTest::addColumn<int>("held");
  QTest::newRow("hold") << QList<bool>{true} << QStringList{"Inhibit"} << 1;
  QTest::newRow("hold, release") << QList<bool>{true, false} << QStringList{"Inhibit", "UnInhibit"} << 0;
  QTest::newRow("hold twice holds once") << QList<bool>{true, true} << QStringList{"Inhibit"} << 1;
  QTest::newRow("release without a hold") << QList<bool>{false} << QStringList{} << 0;
  QTest::newRow("two sessions") << QList<bool>{true, false, true, false}
                                << QStringList{"Inhibit", "UnInhibit", "Inhibit", "UnInhibit"} << 0;
}

void IdleTimerTest::sequences() {
  QFETCH(QList<bool>, steps);
  QFETCH(QStringList, calls);
  QFETCH(int, held);
  FakeScreenSaver saver;
  QVERIFY(saver.registered());
  const QDBusConnection bus = QDBusConnection::sessionBus();
  IdleTimer timer(bus);
  int expected = 0;
  QStringList last;
  for (bool step : steps) {
    timer.setDisabled(step);
    QCOMPARE(timer.disabled(), step);
    // Each step settles before the next: wait for the calls it makes.
    const int before = saver.methodsFrom(bus.baseService()).size();
    if (step != (expected > 0)) {
      QTRY_COMPARE(saver.methodsFrom(bus.baseService()).size(), before + 1);
      expected = step ? 1 : 0;
    }
  }
  QTest::qWait(50);  // nothing more arrives
  QCOMPARE(saver.methodsFrom(bus.baseService()), calls);
  QCOMPARE(saver.heldBy(bus.baseService()), held);
}

void IdleTimerTest::releaseWhileAsking() {
  FakeScreenSaver saver;
  QVERIFY(saver.registered());
  const QDBusConnection bus = QDBusConnection::sessionBus();
  IdleTimer timer(bus);
  timer.setDisabled(true);
  timer.setDisabled(false);  // before the service answered
  QTRY_COMPARE(saver.methodsFrom(bus.baseService()), (QStringList{"Inhibit", "UnInhibit"}));
  QCOMPARE(saver.heldBy(bus.baseService()), 0);

  timer.setDisabled(true);
  timer.setDisabled(false);
  timer.setDisabled(true);  // wanted again before the answer: the hold stays
  QTRY_COMPARE(saver.methodsFrom(bus.baseService()).size(), 3);
  QTest::qWait(50);
  QCOMPARE(saver.heldBy(bus.baseService()), 1);
}

void IdleTimerTest::noService() {
  IdleTimer timer(QDBusConnection::sessionBus());
  timer.setDisabled(true);
  QTest::qWait(100);  // the call fails; nothing is held and nothing breaks
  timer.setDisabled(false);
  QVERIFY(!timer.disabled());
}

QTEST_GUILESS_MAIN(IdleTimerTest)
#include "tst_idle_timer.moc"
