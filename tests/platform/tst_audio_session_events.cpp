// The sound server's news, from a PulseAudio server of the test's own: outputs
// that come and go, a new default output, a volume change that is not a route
// change, and the server restarting.
#include "media/PrivatePulse.h"
#include "platform/AudioSessionEvents.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
constexpr int kMicHz = 660;  // the private server's microphone; not listened to here

// pactl against the private server (PULSE_SERVER is set for this process).
bool pactl(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("pactl"), args);
  return p.waitForFinished(5000) && p.exitCode() == 0;
}
}  // namespace

class AudioSessionEventsTest : public QObject {
  Q_OBJECT
  PrivatePulse pulse{kMicHz};

private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(pulse.start(&why), qPrintable(why));
  }
  void routes_data();
  void routes();
  void serverRestart();
};

void AudioSessionEventsTest::routes_data() {
  QTest::addColumn<QList<QStringList>>("commands");
  QTest::addColumn<bool>("changed");
  using C = QList<QStringList>;
  QTest::newRow("an output appears") << C{{"load-module", "module-null-sink", "sink_name=extra"}} << true;
  QTest::newRow("the default output changes") << C{{"set-default-sink", "extra"}} << true;
  QTest::newRow("the same default again") << C{{"set-default-sink", "extra"}} << false;
  QTest::newRow("a volume change") << C{{"set-sink-volume", "quiet", "50%"}} << false;
  QTest::newRow("an output goes away") << C{{"set-default-sink", "quiet"}, {"unload-module", "module-null-sink"}}
                                       << true;
}

void AudioSessionEventsTest::routes() {
  QFETCH(QList<QStringList>, commands);
  QFETCH(bool, changed);
  AudioSessionEvents events;
  QTRY_VERIFY(events.connected());
  QTest::qWait(100);  // the first look at the default output
  QSignalSpy spy(&events, &AudioSessionEvents::routeChanged);
  for (const QStringList& c : commands) QVERIFY(pactl(c));
  if (changed) {
    QTRY_VERIFY(spy.count() >= 1);
  } else {
    QTest::qWait(300);  // nothing arrives
    QCOMPARE(spy.count(), 0);
  }
}

void AudioSessionEventsTest::serverRestart() {
  AudioSessionEvents events;
  QTRY_VERIFY(events.connected());
  QSignalSpy reset(&events, &AudioSessionEvents::mediaServicesReset);
  QString why;
  QVERIFY2(pulse.restart(&why), qPrintable(why));
  QTRY_COMPARE_WITH_TIMEOUT(reset.count(), 1, 10000);
  QVERIFY(events.connected());
}

QTEST_GUILESS_MAIN(AudioSessionEventsTest)
#include "tst_audio_session_events.moc"
