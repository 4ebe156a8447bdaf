// The studio's messages as the session handles them, without a socket: the
// admission gates, the control messages, the A/B guard of the listener's own
// pick, other listeners' pictures, and the texts of a replaced socket.
#include "platform/ReadSecret.h"
#include "SessionFixture.h"

#include "PeerPicture.h"
#include "platform/Clock.h"
#include "platform/WebSocketTask.h"

#include <QtTest>

class SessionHandleTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { Clock::useReal(); }
  void admission_data();
  void admission();
  void wrongPasswordForgetsCredential();
  void controls_data();
  void controls();
  void abGuard_data();
  void abGuard();
  void peerPictures_data();
  void peerPictures();
  void peerPictureFlood();
  void inboxKeepsTheCurrentSocketsTexts();
  void peerPictureSizes_data();
  void peerPictureSizes();
  void peerPictureBudget();
};

// An empty map stands for no gate: an unknown type, a type that isn't a string and text that isn't
// JSON all leave the session as it was.
void SessionHandleTest::admission_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QVariantMap>("gate");
  QTest::newRow("waiting") << R"({"type":"waiting"})" << QVariantMap{{"kind", "waiting"}, {"wrong", false}};
  QTest::newRow("turned away") << R"({"type":"turnedaway"})" << QVariantMap{{"kind", "turnedAway"}, {"wrong", false}};
  QTest::newRow("full") << R"({"type":"full"})" << QVariantMap{{"kind", "full"}, {"wrong", false}};
  QTest::newRow("password") << R"({"type":"password"})" << QVariantMap{{"kind", "password"}, {"wrong", false}};
  QTest::newRow("password wrong") << R"({"type":"password","wrong":true})"
                                  << QVariantMap{{"kind", "password"}, {"wrong", true}};
  // The number 1 is not converted: only a JSON true marks the password as wrong.
  QTest::newRow("wrong not a Bool") << R"({"type":"password","wrong":1})"
                                    << QVariantMap{{"kind", "password"}, {"wrong", false}};
  QTest::newRow("unknown type") << R"({"type":"gate"})" << QVariantMap{};
  QTest::newRow("type not a string") << R"({"type":1})" << QVariantMap{};
  QTest::newRow("not JSON") << "waiting" << QVariantMap{};
}

void SessionHandleTest::admission() {
  QFETCH(QString, text);
  QFETCH(QVariantMap, gate);
  SessionFixture f;
  const auto s = f.make();
  s->handle(text);
  QCOMPARE(s->gateMap(), gate);
}

// Twice in a row: the credential is gone (already the second time) and the gate
// stays at a wrong password. Once it is gone, a studio repeating "wrong" reaches
// the store no more: a credential stored meanwhile from elsewhere (another
// instance of the app) was never sent to it, and stays.
void SessionHandleTest::wrongPasswordForgetsCredential() {
  SessionFixture f;
  const auto s = f.make();
  s->base = QUrl("http://127.0.0.1:1/s/X/");
  s->keepCredential("hash");
  QCOMPARE(s->pkParam(), QString("&pk=hash"));
  s->handle(R"({"type":"password","wrong":true})");
  QCOMPARE(s->pkParam(), QString());
  QCOMPARE(readSecret(*f.secrets, s->pkKey()), std::nullopt);
  SecretStore(f.secretService).write(s->pkKey(), "typed elsewhere");
  for (int i = 0; i < 3; ++i) s->handle(R"({"type":"password","wrong":true})");
  QCOMPARE(s->gateMap(), (QVariantMap{{"kind", "password"}, {"wrong", true}}));
  QCOMPARE(s->pkParam(), QString());
  SecretStore fresh(f.secretService);  // only the desktop's store knows
  QCOMPARE(readSecret(fresh, s->pkKey()), std::optional<QString>("typed elsewhere"));
}

// Talking starts out true in every row and ends false only when the message mutes or stops. A
// missing "on" counts as false for "muted" but as true for "started".
void SessionHandleTest::controls_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("hostMuted");
  QTest::addColumn<bool>("started");
  QTest::addColumn<bool>("videoOpen");
  QTest::addColumn<bool>("talking");  // the listener was talking before the message
  QTest::newRow("muted") << R"({"type":"muted","on":true})" << true << true << false << false;
  QTest::newRow("muted without on") << R"({"type":"muted"})" << false << true << false << true;
  QTest::newRow("stopped") << R"({"type":"started","on":false})" << false << false << false << false;
  QTest::newRow("started without on") << R"({"type":"started"})" << false << true << false << true;
  QTest::newRow("view before pictures were offered") << R"({"type":"view","show":true})" << false << true << false
                                                     << true;
}

void SessionHandleTest::controls() {
  QFETCH(QString, text);
  QFETCH(bool, hostMuted);
  QFETCH(bool, started);
  QFETCH(bool, videoOpen);
  QFETCH(bool, talking);
  SessionFixture f;
  const auto s = f.make();
  if (text.contains("started")) s->setStarted(!started);  // so the message has to change it
  // Set after setStarted, so that preparing the session can't undo it.
  s->setTalking(true);  // as if talking: muting or stopping turns it off
  s->handle(text);
  QCOMPARE(s->hostMuted(), hostMuted);
  QCOMPARE(s->started(), started);
  QCOMPARE(s->videoOpen(), videoOpen);
  QCOMPARE(s->talking(), talking);
}

// The pick is B. A studio value of A is ignored after 2 s and accepted after 4 s, so the guard
// ends somewhere between the two.
void SessionHandleTest::abGuard_data() {
  QTest::addColumn<double>("after");  // seconds after the listener picked B
  QTest::addColumn<bool>("studioB");
  QTest::addColumn<bool>("shownB");
  QTest::newRow("differing echo 2 s later is ignored") << 2.0 << false << true;
  QTest::newRow("differing value 4 s later wins") << 4.0 << false << false;
  QTest::newRow("agreeing echo 1 s later") << 1.0 << true << true;
}

void SessionHandleTest::abGuard() {
  QFETCH(double, after);
  QFETCH(bool, studioB);
  QFETCH(bool, shownB);
  // Virtual time has to start before the pick, so that pick and message are timed by the same
  // clock and lie exactly "after" seconds apart.
  Clock::useVirtual();
  SessionFixture f;
  const auto s = f.make();
  s->tapAB(true);
  QVERIFY(s->abB());
  Clock::advance(after);
  // Only "b" falls under the guard: the names and flags must be taken over even in the row where
  // "b" is ignored.
  s->handle(QString(R"({"type":"ab","ready":true,"client":true,"name":"Ref","aname":"Mix","b":%1})")
                .arg(studioB ? "true" : "false"));
  QCOMPARE(s->abB(), shownB);
  QVERIFY(s->abOn());
  QVERIFY(s->abClient());
  QCOMPARE(s->abName(), QString("Ref"));
  QCOMPARE(s->abAName(), QString("Mix"));
  // Counted from the message, not from the pick: with the message at 2 s, the quiet time ends 5 s
  // after the pick.
  QCOMPARE(s->quietUntil, Clock::now() + 3);  // dropouts right after a switch don't count
}

namespace {
// Pictures are decoded off the main thread: a frame sent after the ones under test
// comes out after them, so once it shows they have all been handled.
constexpr quint32 kMarker = 4000000;

// The function passed along tells whether the frame's socket is still the current one; here it
// always is.
void offer(Session& s, const QByteArray& frame) {
  s.peerPicture(frame, [] { return true; });
}

// A timeout returns only from this helper, so the caller's own checks still run. The marker stays
// in the list as a peer, and callers have to leave it out.
void settle(Session& s) {
  offer(s, PeerPicture::frame(kMarker, "Marker", PeerPicture::testJpeg(Qt::black, 8, 8)));
  QTRY_VERIFY(s.peers().contains(kMarker));
}
}  // namespace

void SessionHandleTest::peerPictures_data() {
  QTest::addColumn<QByteArray>("frame");
  QTest::addColumn<QString>("shown");  // "id:name" of the peers afterwards
  const QByteArray jpeg = PeerPicture::testJpeg(Qt::red);
  QTest::newRow("a picture") << PeerPicture::frame(9, "Bo", jpeg) << "7:Al 9:Bo";
  QTest::newRow("a new picture replaces") << PeerPicture::frame(7, "Al2", jpeg) << "7:Al2";
  QTest::newRow("empty name") << PeerPicture::frame(9, "", jpeg) << "7:Al 9:Listener";
  QTest::newRow("the listener's own") << PeerPicture::frame(3, "Me", jpeg) << "7:Al";
  QTest::newRow("no picture removes") << PeerPicture::frame(7, "Al", {}) << "";
  QTest::newRow("not a picture") << PeerPicture::frame(9, "Bo", "garbage") << "7:Al";
  QTest::newRow("shorter than its name") << PeerPicture::frame(9, "Bo", {}).left(10) << "7:Al";
  QTest::newRow("PNG") << PeerPicture::frame(9, "Bo", PeerPicture::plain(Qt::green, 40, 30)) << "7:Al 9:Bo";
  QTest::newRow("1920 x 1920") << PeerPicture::frame(9, "Bo", PeerPicture::testJpeg(Qt::red, 1920, 1920))
                               << "7:Al 9:Bo";
  // The limit holds for each side, not for the area: 1921 x 16 is refused although it has far
  // fewer pixels than 1920 x 1920.
  QTest::newRow("wider than 1920") << PeerPicture::frame(9, "Bo", PeerPicture::testJpeg(Qt::red, 1921, 16))
                                   << "7:Al";
  QTest::newRow("taller than 1920, PNG") << PeerPicture::frame(9, "Bo", PeerPicture::plain(Qt::green, 16, 1921)) << "7:Al";
  // Fills the picture up to exactly 1,048,576 bytes, which still passes; the next row adds one
  // byte and is refused. The decoder has to put up with the zeros.
  const QByteArray padding(1024 * 1024 - jpeg.size(), '\0');  // after the picture's end
  QTest::newRow("1 MiB") << PeerPicture::frame(9, "Bo", jpeg + padding) << "7:Al 9:Bo";
  QTest::newRow("over 1 MiB") << PeerPicture::frame(9, "Bo", jpeg + padding + '\0') << "7:Al";
  QTest::newRow("another image format") << PeerPicture::frame(9, "Bo", PeerPicture::plain(Qt::green, 40, 30, "BMP"))
                                        << "7:Al";
}

void SessionHandleTest::peerPictures() {
  QFETCH(QByteArray, frame);
  QFETCH(QString, shown);
  SessionFixture f;
  const auto s = f.make();
  // Must be set before the frames arrive, since the listener's own picture is recognised by this
  // id.
  s->myId = 3;
  offer(*s, PeerPicture::frame(7, "Al", PeerPicture::testJpeg(Qt::blue)));
  offer(*s, frame);
  settle(*s);
  QStringList peers;
  for (const Session::Peer& p : s->peers()) {
    if (p.id == kMarker) continue;
    QVERIFY(!p.image.isNull());
    peers << QString("%1:%2").arg(p.id).arg(p.name);
  }
  QCOMPARE(peers.join(' '), shown);
}

// A flood of pictures: the newest picture of each id shows, at most 64 peers stay
// and the least recently updated go first; a frame of a replaced socket is dropped.
void SessionHandleTest::peerPictureFlood() {
  SessionFixture f;
  const auto s = f.make();
  s->myId = 3;
  const QByteArray blue = PeerPicture::testJpeg(Qt::blue, 8, 8);
  const QByteArray red = PeerPicture::testJpeg(Qt::red, 8, 8);
  // With room for 64 peers, ids 137 to 200 are the ones left after these updates, so 150 is still
  // there to be updated below.
  for (quint32 id = 1; id <= 200; ++id) offer(*s, PeerPicture::frame(id, "Old", blue));
  QTRY_VERIFY(s->peers().contains(200));
  s->peerPicture(PeerPicture::frame(500, "Stale", blue), [] { return false; });
  offer(*s, PeerPicture::frame(150, "New", red));  // now the most recently updated
  for (quint32 id = 300; id < 363; ++id) offer(*s, PeerPicture::frame(id, "Later", blue));
  // Waiting for this name, not just for id 362, makes sure that the second picture of the same id
  // has been handled too.
  offer(*s, PeerPicture::frame(362, "Last", red));
  QTRY_COMPARE(s->peers().value(362).name, QString("Last"));
  QCOMPARE(s->peers().size(), Session::kMaxPeers);
  // 150 and the 63 ids from 300 to 362 fill the 64 places exactly. Without its update 150 would
  // have gone, and a stale 500 would show up here.
  QList<quint32> expected{150};
  for (quint32 id = 300; id < 363; ++id) expected << id;
  QCOMPARE(s->peers().keys(), expected);
  const QImage shown = s->peers().value(150).image;
  // JPEG is lossy, so the colour is tested against a threshold. The old blue picture would have
  // almost no red.
  QCOMPARE(QColor(shown.pixel(4, 4)).red() > 200, true);
  QCOMPARE(s->peersModel()->rowCount(), Session::kMaxPeers);
}

// Texts wait in the inbox until the main thread takes them; by then their socket
// may have been replaced (a reconnect) or dropped (leaving): only the current
// socket's count. A replaced socket's sound is not heard either.
void SessionHandleTest::inboxKeepsTheCurrentSocketsTexts() {
  SessionFixture f;
  const auto s = f.make();
  const auto chat = [](const char* text) {
    return Session::Received{Session::Received::textFrame, QString(R"({"type":"chat","text":"%1"})").arg(text), {}};
  };
  const QUrl nowhere(QStringLiteral("ws://127.0.0.1:9/"));
  const auto replaced = WebSocketTask::create(nowhere), current = WebSocketTask::create(nowhere);
  s->setWs(replaced);
  s->received(chat("replaced"), replaced);
  s->setWs(current);
  s->received({Session::Received::binaryFrame, {}, QByteArray(64, '\0')}, replaced);
  s->received(chat("current"), current);
  QCoreApplication::processEvents();
  s->received(chat("left"), current);
  s->setWs(nullptr);
  QCoreApplication::processEvents();
  QCOMPARE(s->messages().size(), 1);
  QCOMPARE(s->messages().first().text, QString("current"));
  QVERIFY(!s->gotAudio());
}

// Pictures are kept no larger than a camera tile needs, each its own colour still.
void SessionHandleTest::peerPictureSizes_data() {
  QTest::addColumn<QByteArray>("picture");
  QTest::addColumn<QSize>("kept");
  const auto jpeg = [](int w, int h) { return PeerPicture::plain(Qt::red, w, h, "JPG"); };
  QTest::newRow("1920 x 1920") << jpeg(1920, 1920) << QSize(480, 480);
  QTest::newRow("1920 x 1080") << jpeg(1920, 1080) << QSize(480, 270);
  QTest::newRow("1000 x 600, between two reduced sizes") << jpeg(1000, 600) << QSize(480, 288);
  QTest::newRow("upright 1080 x 1920") << jpeg(1080, 1920) << QSize(270, 480);
  QTest::newRow("1920 x 1") << jpeg(1920, 1) << QSize(480, 1);
  QTest::newRow("481 x 100") << jpeg(481, 100) << QSize(480, 100);
  QTest::newRow("a camera's 320 x 240") << jpeg(320, 240) << QSize(320, 240);
  QTest::newRow("480 x 480") << jpeg(480, 480) << QSize(480, 480);
  QTest::newRow("PNG 1200 x 900") << PeerPicture::plain(Qt::red, 1200, 900) << QSize(480, 360);
}

void SessionHandleTest::peerPictureSizes() {
  QFETCH(QByteArray, picture);
  QFETCH(QSize, kept);
  SessionFixture f;
  const auto s = f.make();
  offer(*s, PeerPicture::frame(9, "Bo", picture));
  settle(*s);
  const QImage image = s->peers().value(9).image;
  QCOMPARE(image.size(), kept);
  const QColor middle(image.pixel(image.width() / 2, image.height() / 2));
  QVERIFY2(middle.red() > 220 && middle.green() < 40 && middle.blue() < 40, qPrintable(middle.name()));
}

// Many listeners sending large pictures: the kept ones stay within their bytes,
// the most recently updated kept.
void SessionHandleTest::peerPictureBudget() {
  SessionFixture f;
  const auto s = f.make();
  const QByteArray large = PeerPicture::plain(Qt::red, 1920, 1920, "JPG");
  constexpr quint32 kListeners = 70;
  for (quint32 id = 1; id <= kListeners; ++id) offer(*s, PeerPicture::frame(id, "Big", large));
  settle(*s);
  qsizetype bytes = 0;
  for (const Session::Peer& p : s->peers()) bytes += p.image.sizeInBytes();
  QVERIFY2(bytes <= Session::kMaxPeerBytes, qPrintable(QString::number(bytes)));
  QVERIFY(s->peers().contains(kListeners));
  QVERIFY(s->peers().size() > 1);
}

QTEST_GUILESS_MAIN(SessionHandleTest)
#include "tst_session_handle.moc"
