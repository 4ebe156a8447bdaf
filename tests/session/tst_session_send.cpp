// What the listener sends on the session socket, as the test studio receives it
// over a real WebSocket: "format" and "name" from the assignments' side effects,
// also on equal assignments, and nothing without a socket.
#include "SessionFixture.h"

#include "TestStudio.h"

#include <QtTest>

class SessionSendTest : public QObject {
  Q_OBJECT

private slots:
  void assignmentsSend();
  void nothingWithoutSocket();
};

void SessionSendTest::assignmentsSend() {
  TestStudio studio(TestStudio::Options{.admission = TestStudio::Admission::none});
  QVERIFY(studio.start());
  SessionFixture f;
  const auto s = f.make();
  s->join(studio.sessionLink(), false);
  QTRY_VERIFY(studio.latest());
  StudioConnection* c = studio.latest();

  s->setName("Ann");
  s->setName("Ann");        // equal: sent again
  s->setName(" \t ");       // blank: not sent
  s->setName(" Bo ");       // untrimmed
  s->pickQuality("aac");    // the studio has not offered AAC
  s->setAacOK(true);
  s->setQuality("aac");
  s->setQuality("aac");     // equal: sent again
  s->setQuality("f32");     // the last message, so its arrival means all arrived
  QTRY_COMPARE(c->format(), QString("f32"));

  QStringList sent;
  for (const QJsonObject& m : c->texts()) {
    const QString type = m.value("type").toString();
    sent << type + ":" + m.value(type == "name" ? "name" : "value").toString();
  }
  QCOMPARE(sent, (QStringList{"format:s24", "name:Ann", "name:Ann", "name: Bo ", "format:s16", "format:aac",
                              "format:aac", "format:f32"}));
}

void SessionSendTest::nothingWithoutSocket() {
  SessionFixture f;
  const auto s = f.make();
  s->setName("Ann");
  s->send({{"type", "react"}});
  s->sendFormat();
  QVERIFY(!s->ws());
  QCOMPARE(f.stored().string("name"), QString("Ann"));  // the setting is written all the same
}

QTEST_GUILESS_MAIN(SessionSendTest)
#include "tst_session_send.moc"
