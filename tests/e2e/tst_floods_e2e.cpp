// Text floods a hostile studio (or another listener through the relay) can send,
// against the app's real session with the listening screen and its chat open: after
// each, the session still plays, answers the studio's pings, and shows the newest
// state, and the chat's history and the rising bubbles stay within their caps.
#include "ListenScreen.h"
#include "SessionStudio.h"
#include "StudioFlood.h"
#include "session/ChatLinks.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

class FloodsE2E : public QObject {
  Q_OBJECT

private slots:
  void textFloods_data();
  void textFloods();
};

void FloodsE2E::textFloods_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("count");
  // Fewer than a hostile studio sends (the bench sends those), but past every cap.
  QTest::newRow("a line closed by 300,000 brackets") << "longline" << 1;
  QTest::newRow("chat lines") << "chat" << 5000;
  QTest::newRow("reactions") << "react" << 300;
  QTest::newRow("typing notices") << "typing" << 5000;
  QTest::newRow("hello") << "hello" << 3000;
}

void FloodsE2E::textFloods() {
  QFETCH(QString, kind);
  QFETCH(int, count);
  SessionStudio f;
  Session& s = *f.session;
  s.setChatOpen(true);
  f.join();
  QTRY_COMPARE_WITH_TIMEOUT(s.stateKind(), Session::Live, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(s.hearing(), 10000);

  QQuickView view;
  QVERIFY(showListenView(view, s, {1000, 680}));  // the wide layout, with its chat panel

  StudioConnection* c = f.studio.latest();
  StudioFlood flood(f.studio, c, {*StudioFlood::kindNamed(kind), count, 0.5});
  flood.start();
  QTRY_VERIFY_WITH_TIMEOUT(flood.done(), 60000);

  // The newest state shows.
  if (kind == "longline") {
    QTRY_COMPARE_WITH_TIMEOUT(s.messages().size(), 1, 60000);
    QCOMPARE(ChatLinks::find(s.messages().last().text).size(), 1);
  } else if (kind == "chat") {
    QTRY_COMPARE_WITH_TIMEOUT(s.messages().last().text, QString("flood line %1").arg(count - 1), 60000);
    QCOMPARE(s.messages().size(), Session::kMessagesCap);  // the oldest went
    QCOMPARE(s.messages().first().text, QString("flood line %1").arg(count - Session::kMessagesCap));
    QCOMPARE(s.messagesModel()->rowCount(), int(Session::kMessagesCap));
  } else if (kind == "react") {
    QTRY_COMPARE_WITH_TIMEOUT(s.messages().size(), count, 60000);
    QVERIFY(s.floats().size() <= Session::kFloatsCap);
    QVERIFY(s.floats().size() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(s.floats().size(), 0, 15000);  // every bubble still ends
  } else if (kind == "typing") {
    // The newest names, as many as the session keeps.
    QTRY_VERIFY_WITH_TIMEOUT(s.typingNames().contains(QString("Typist %1").arg(count - 1)), 60000);
    QCOMPARE(s.typingNames().size(), Session::kTypingNamesCap);
    QCOMPARE(s.typingLine(), QString("%1 people are typing").arg(Session::kTypingNamesCap));
    QTRY_VERIFY_WITH_TIMEOUT(s.typingNames().isEmpty(), 15000);  // and all expire
  } else if (kind == "hello") {
    QJsonObject last = f.studio.hello(c);
    last.insert("talk", false);
    c->send(last);
    QTRY_VERIFY_WITH_TIMEOUT(!s.talkOK(), 60000);  // the newest "hello" counts
    QCOMPARE(s.stateKind(), Session::Live);
  }

  // Still working: it answers the studio and plays.
  f.studio.ping(c, QJsonValue(4242));
  QTRY_VERIFY_WITH_TIMEOUT(c->texts("ping").contains(QJsonObject{{"type", "ping"}, {"t", 4242}}), 30000);
  QCOMPARE(s.stateKind(), Session::Live);
  const int heardBefore = int(c->received().size());
  QTRY_VERIFY_WITH_TIMEOUT(s.hearing(), 10000);
  s.sendChat("still here");
  QTRY_VERIFY(c->received().size() > heardBefore);
  QCOMPARE(s.messages().last().text, QString("still here"));
}

QTEST_MAIN(FloodsE2E)
#include "tst_floods_e2e.moc"
