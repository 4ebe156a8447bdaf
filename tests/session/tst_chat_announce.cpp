// How a new chat line is announced: in the background, a notification reaches the
// desktop's notification service (a real one on the private session bus); in
// front, the message sound plays into the null sink. Reactions announce nothing.
// Lines that arrive together each get theirs; a flood gets a few.
#include "NotificationServer.h"
#include "SessionFixture.h"

#include "e2e/SessionStudio.h"
#include "platform/AppState.h"
#include "platform/Notifications.h"
#include "session/ChatNotifier.h"

#include <QWindow>
#include <QtTest>

#include <cmath>

class ChatAnnounceTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QSKIP("needs the session bus scripts/test starts");
  }
  void body_data();
  void body();
  void inBackground_data();
  void inBackground();
  void linesTogether_data();
  void linesTogether();
  void inFront();  // last: the application stays active once a window was
};

void ChatAnnounceTest::body_data() {
  QTest::addColumn<QStringList>("capabilities");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("body");
  QTest::newRow("plain server") << QStringList{"body"} << "<b>hi</b> & you" << "<b>hi</b> & you";
  QTest::newRow("markup server") << QStringList{"body", "body-markup"} << "<b>hi</b> & <a href='x'>you</a>"
                                 << "&lt;b&gt;hi&lt;/b&gt; &amp; &lt;a href='x'&gt;you&lt;/a&gt;";
}

// Whatever the server makes of markup, it shows the line as typed.
void ChatAnnounceTest::body() {
  QFETCH(QStringList, capabilities);
  QFETCH(QString, text);
  QFETCH(QString, body);
  NotificationServer server(capabilities);
  QVERIFY(server.start());
  Notifications::post({"Ann", text, "im.received", {}});
  QTRY_COMPARE(server.shown.size(), 1);
  QCOMPARE(server.shown[0].body, body);
  QCOMPARE(server.shown[0].title, QString("Ann"));
  QCOMPARE(server.shown[0].app, QString("Corvintale"));
  QCOMPARE(server.shown[0].replaces, 0u);  // each one new
}

void ChatAnnounceTest::inBackground_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("body");
  QTest::newRow("studio line") << R"({"type":"chat","from":"studio","text":"Take 2"})" << "Studio" << "Take 2";
  QTest::newRow("listener line") << R"({"type":"chat","name":"Bo","text":"nice"})" << "Bo" << "nice";
  QTest::newRow("posted file") << R"({"type":"chat","from":"studio","text":"mix.wav","file":{"id":1}})" << "Studio"
                               << "Sent a file: mix.wav";
  QTest::newRow("file from a listener keeps the sender") << R"({"type":"chat","name":"Bo","text":"a.png","file":{}})"
                                                         << "Bo" << "Sent a file: a.png";
}

void ChatAnnounceTest::inBackground() {
  QFETCH(QString, text);
  QFETCH(QString, title);
  QFETCH(QString, body);
  NotificationServer server({"body"});
  QVERIFY(server.start());
  SessionFixture f;
  const auto s = f.make();
  s->base = QUrl("http://127.0.0.1:9/s/X/");
  QVERIFY(!AppState::shared().isActive());  // no window of ours has the focus
  s->handle(R"({"type":"react","e":"🔥","name":"Cy"})");
  s->handle(text);
  QTRY_COMPARE(server.shown.size(), 1);
  QCOMPARE(server.shown[0].title, title);
  QCOMPARE(server.shown[0].body, body);
  QCOMPARE(server.shown[0].hints.value("category").toString(), QString("im.received"));
  QTest::qWait(200);  // a reaction's notification would have come by now
  QCOMPARE(server.shown.size(), 1);
}

// With a window of ours active, a line plays the message sound instead.
void ChatAnnounceTest::inFront() {
  NotificationServer server({"body"});
  QVERIFY(server.start());
  QWindow window;
  window.resize(200, 200);
  window.show();
  window.requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTRY_VERIFY(AppState::shared().isActive());

  SinkRecording rec;
  QVERIFY(rec.started());
  QTest::qWait(300);  // the recording runs
  SessionFixture f;
  const auto s = f.make();
  s->handle(R"({"type":"chat","name":"Bo","text":"nice"})");
  QTest::qWait(1500);  // the sound is shorter than this
  const std::vector<float> heard = rec.stop();
  double peak = 0;
  for (float v : heard) peak = std::max(peak, double(std::fabs(v)));
  QVERIFY2(peak > 0.01, qPrintable(QString::number(peak)));
  QCOMPARE(server.shown.size(), 0);
}

void ChatAnnounceTest::linesTogether_data() {
  QTest::addColumn<QStringList>("senders");  // a line "line <n>" each; "studio" for the studio's
  QTest::addColumn<QStringList>("own");      // the notifications of their own, "title: body"
  QTest::newRow("three senders") << QStringList{"Ann", "Ben", "studio"}
                                 << QStringList{"Ann: line 0", "Ben: line 1", "Studio: line 2"};
  QTest::newRow("a flood") << QStringList(200, "Flo") << QStringList{"Flo: line 0", "Flo: line 1", "Flo: line 2"};
}

// Lines that arrive together through the socket, with the window in the
// background: each gets the notification it would have had alone, up to a few;
// past those, one notification in place of the last shows the newest line.
void ChatAnnounceTest::linesTogether() {
  QFETCH(QStringList, senders);
  QFETCH(QStringList, own);
  NotificationServer server({"body"});
  QVERIFY(server.start());
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(!AppState::shared().isActive());
  StudioConnection* c = f.studio.latest();
  for (int i = 0; i < senders.size(); ++i) {
    QJsonObject line{{"type", "chat"}, {"text", QString("line %1").arg(i)}};
    line.insert(senders[i] == "studio" ? "from" : "name", senders[i]);
    c->send(line);
  }
  c->flush();
  QThread::msleep(300);  // the main thread busy while they arrive: one batch
  const auto text = [](const NotificationServer::Shown& n) { return n.title + ": " + n.body; };
  const QString newest = (senders.last() == "studio" ? QString("Studio") : senders.last()) +
                         QString(": line %1").arg(senders.size() - 1);
  QTRY_VERIFY(!server.shown.isEmpty() && text(server.shown.last()) == newest);
  QTest::qWait(3 * ChatNotifier::kFloodGapMs);  // anything still to come has come
  QStringList fresh;
  for (const NotificationServer::Shown& n : server.shown) {
    if (n.replaces == 0) {
      fresh << text(n);
    } else {
      QCOMPARE(n.replaces, server.shown[own.size() - 1].id);  // in place of the last of its own
    }
  }
  QCOMPARE(fresh, own);
  QVERIFY2(server.shown.size() <= own.size() + 1, qPrintable(QString::number(server.shown.size())));
}

QTEST_MAIN(ChatAnnounceTest)
#include "tst_chat_announce.moc"
