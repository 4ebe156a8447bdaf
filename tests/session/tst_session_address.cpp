// The addresses of the session's sockets: the scheme mapped from the base, the
// link's query, the connection tag, and the stored credential last. Nothing
// listens on the port: only the addresses are checked.
#include "SessionFixture.h"

#include "media/StudioVideo.h"
#include "media/VoiceLink.h"
#include "platform/WebSocketTask.h"

#include <QtTest>

class SessionAddressTest : public QObject {
  Q_OBJECT

private slots:
  void addresses_data();
  void addresses();
};

void SessionAddressTest::addresses_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("credential");
  QTest::addColumn<QString>("session");  // with TAG for the connection tag
  QTest::newRow("http, no query") << "http://127.0.0.1:9/" << "" << ""
                                  << "ws://127.0.0.1:9/ws3?v=TAG";
  QTest::newRow("https with query and credential")
      << "https://127.0.0.1:9/s/AB12/" << "m=XY&len=30" << "c0ffee"
      << "wss://127.0.0.1:9/s/AB12/ws3?m=XY&len=30&v=TAG&pk=c0ffee";
  QTest::newRow("another scheme is secure") << "ftp://127.0.0.1:9/" << "" << "" << "wss://127.0.0.1:9/ws3?v=TAG";
  QTest::newRow("HTTP in capitals is the same scheme") << "HTTP://127.0.0.1:9/" << "" << "" << "ws://127.0.0.1:9/ws3?v=TAG";
}

void SessionAddressTest::addresses() {
  QFETCH(QString, base);
  QFETCH(QString, query);
  QFETCH(QString, credential);
  QFETCH(QString, session);
  SessionFixture f;
  const auto s = f.make();
  s->base = QUrl(base);
  s->setQuery(query);
  if (!credential.isEmpty()) s->keepCredential(credential);

  s->connect();
  const QString tag = s->mainV;
  QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]$").match(tag).hasMatch());
  QCOMPARE(s->ws()->url().toString(QUrl::FullyEncoded), QString(session).replace("TAG", tag));

  // The pictures socket: its own fresh tag, then "&lo=1".
  s->setVideoOpen(true);
  const QUrl pictures = s->video()->socket()->url();
  QCOMPARE(pictures.path(), s->ws()->url().path() + "/screen");
  const QUrlQuery pq(pictures);
  QVERIFY(pq.queryItemValue("v") != tag);
  QVERIFY(pictures.query().contains(pq.queryItemValue("v") + "&lo=1"));
  QCOMPARE(pq.queryItemValue("pk"), credential);
  const auto first = s->video()->socket();
  s->setVideoOpen(true);  // anew, also when open
  QVERIFY(s->video()->socket() != first);
  s->setVideoOpen(false);
  QVERIFY(!s->video()->socket());

  // The voice socket: the session's tag and the listener's id.
  s->vconn = true;
  s->myId = 42;
  s->openVoiceLink();
  s->voiceLink()->drain();
  const QUrl voice = *s->voiceLink()->url();
  QCOMPARE(voice.path(), s->ws()->url().path() + "/voice");
  QVERIFY(voice.query().endsWith("v=" + tag + "&id=42" + (credential.isEmpty() ? "" : "&pk=" + credential)));
  s->connect();  // every connect stops the voice link
  s->voiceLink()->drain();
  QVERIFY(!s->voiceLink()->url());
  s->leave();
}

QTEST_GUILESS_MAIN(SessionAddressTest)
#include "tst_session_address.moc"
