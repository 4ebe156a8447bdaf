// The app's session end to end: joined by local address against the test studio
// over real WebSockets, playing through PortAudio into the null sink; admission
// gates, reconnecting, giving up, the watchdog, stale sockets and leaving.
#include "SessionStudio.h"

#include "AudioStream.h"
#include "PeerPicture.h"
#include "media/Player.h"
#include "media/StudioVideo.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"

#include <QJsonDocument>

namespace {
constexpr int kReconnectWaitMs = 6000;  // the 2 s reconnect plus a handshake, with room
const QString kStreamEnded = QStringLiteral("The stream has ended.");
const QString kNotLive = QStringLiteral("This session isn't live right now.");

QString unreachable(const QString& host) {
  return "Couldn't reach the studio at " + host +
         ". Check the address, and that this phone is on the same Wi-Fi as the studio.";
}

TestStudio::Options admitting(TestStudio::Admission a) {
  TestStudio::Options o;
  o.admission = a;
  return o;
}
}  // namespace

class SessionE2E : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { Clock::useReal(); }
  void joinPlaysAndLeaves();
  void gates_data();
  void gates();
  void passwordGateStopsReconnecting();
  void dropReconnects();
  void givesUp_data();
  void givesUp();
  void watchdog_data();
  void watchdog();
  void repeatedHello_data();
  void repeatedHello();
  void pingEchoed_data();
  void pingEchoed();
  void staleSocketChangesNothing();
  void pictures();
  void aRenewalDueAtLeaveEndsThere();
  void helloPictures_data();
  void helloPictures();
};

void SessionE2E::joinPlaysAndLeaves() {
  SinkRecording rec;
  QVERIFY(rec.started());
  QTest::qWait(300);  // the recorder listens before the tone starts

  SessionStudio f;
  Session& s = *f.session;
  s.setName("Ann");
  s.join(f.localAddress(), false);
  QCOMPARE(s.state().kind, Session::State::connecting);
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(!s.gate());
  StudioConnection* c = f.studio.latest();
  QCOMPARE(c->path(), QString("/ws3"));
  QCOMPARE(c->query().queryItemValue("v"), s.mainV);
  QTRY_COMPARE(c->texts("client").size(), 1);
  QTRY_COMPARE(c->texts("format").size(), 2);  // on connecting, and the last answer to "hello"
  QCOMPARE(c->format(), QString("s24"));
  QCOMPARE(c->texts("client").first().value("app").toString(), QString("mac"));
  QCOMPARE(s.myId, quint32(c->id()));
  QCOMPARE(s.studio(), QString("Studio"));

  QTRY_VERIFY(s.gotAudio());
  QTRY_VERIFY(s.hearing());
  QTest::qWait(1500);
  QVERIFY(s.levelL() > 0);
  QVERIFY(s.delayMs() > 0);
  QVERIFY(s.songPlaying());
  QVERIFY(s.history().at(0).size() == Session::kHistoryLength);

  s.leave();
  QCOMPARE(s.state().kind, Session::State::idle);
  QVERIFY(!s.ws());
  QVERIFY(!s.player().hasEngine());
  QCOMPARE(s.levelL(), 0.0f);
  QCOMPARE(s.dbL(), -90.0f);
  QCOMPARE(s.studio(), QString());
  QVERIFY(!s.hearing());
  QCOMPARE(s.history(), (QList<QList<float>>{QList<float>(Session::kHistoryLength, 0.0f),
                                             QList<float>(Session::kHistoryLength, 0.0f)}));
  QVERIFY(!s.timer()->isActive());
  QTRY_VERIFY(!c->isOpen());
  QCOMPARE(c->closeCode(), 1001);

  const std::vector<float> left = rec.stop();
  size_t onset = 0;
  while (onset < left.size() && std::fabs(left[onset]) < 0.05f) ++onset;
  QVERIFY2(onset + SinkRecording::kRate < left.size(), "the tone never reached the sink");
  const double share = SinkRecording::medianToneShare(left, onset + SinkRecording::kRate / 4, SinkRecording::kRate,
                                                      AudioStream::kToneHz);
  QVERIFY2(share > 0.9, qPrintable(QString("440 Hz share %1").arg(share)));
}

void SessionE2E::gates_data() {
  QTest::addColumn<int>("admission");
  QTest::addColumn<QString>("kind");
  QTest::newRow("waiting") << int(TestStudio::Admission::waiting) << "waiting";
  QTest::newRow("password") << int(TestStudio::Admission::password) << "password";
  QTest::newRow("full") << int(TestStudio::Admission::full) << "full";
  QTest::newRow("turned away") << int(TestStudio::Admission::turnedAway) << "turnedAway";
}

// Each gate shows on the listening screen while the session stays connecting; the
// waiting room then lets the listener in, and the name goes once for each.
void SessionE2E::gates() {
  QFETCH(int, admission);
  QFETCH(QString, kind);
  TestStudio::Options o = admitting(TestStudio::Admission(admission));
  o.password = "sesame";
  SessionStudio f(o);
  Session& s = *f.session;
  s.setName("Ann");
  f.join();
  QTRY_COMPARE(s.gateMap().value("kind").toString(), kind);
  QCOMPARE(s.gateMap().value("wrong").toBool(), false);
  QCOMPARE(s.state().kind, Session::State::connecting);
  if (kind != "waiting") return;

  StudioConnection* c = f.studio.latest();
  QTRY_COMPARE(c->texts("name").size(), 1);
  f.studio.letIn(c);
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(!s.gate());
  QTRY_COMPARE(c->texts("name").size(), 2);
  s.leave();
}

void SessionE2E::passwordGateStopsReconnecting() {
  TestStudio::Options o = admitting(TestStudio::Admission::password);
  o.password = "sesame";
  SessionStudio f(o);
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.gate());
  f.studio.dropAll();
  QTRY_VERIFY(!s.ws());  // forgotten, not reconnected
  QTest::qWait(2500);    // past the reconnect that would have come
  QCOMPARE(f.studio.connections().size(), 1);
  QCOMPARE(s.state().kind, Session::State::connecting);

  s.submitPassword("sesame");  // reconnects at once
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QCOMPARE(f.studio.connections().size(), 2);
  s.leave();
}

void SessionE2E::dropReconnects() {
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  f.studio.sendPeerPicture(77, "Bo", PeerPicture::testJpeg(QColor(Qt::red)));
  QTRY_COMPARE(s.peers().size(), 1);

  s.setTalking(true);  // as if the listener talked: the drop stops it and remembers it
  f.studio.dropAll();
  QTRY_COMPARE(s.state().kind, Session::State::connecting);
  QVERIFY(!s.talking());
  QVERIFY(s.talkBack);
  QVERIFY(s.dropAt);
  QVERIFY(s.peers().isEmpty());
  QVERIFY(!s.player().hasEngine());
  QCOMPARE(s.fails, 1);
  QCOMPARE(f.studio.connections().size(), 1);  // not before 2 s

  QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::live, kReconnectWaitMs);
  QCOMPARE(f.studio.connections().size(), 2);
  QVERIFY(!s.dropAt);
  QCOMPARE(s.fails, 0);
  QVERIFY(!s.talkBack);  // the "hello" took the remembered talk
  QVERIFY(s.player().hasEngine());
  QTRY_VERIFY(f.studio.latest()->format() == "s24");
  s.leave();
}

void SessionE2E::givesUp_data() {
  QTest::addColumn<bool>("relay");
  QTest::addColumn<QString>("lastHost");
  QTest::newRow("relay rotates to the fallback") << true << "127.0.0.2";
  QTest::newRow("local address stays") << false << "127.0.0.1";
}

// Three failures before any "hello": reconnect, reconnect (rotated for a relay),
// then give up with the address of the last attempt.
void SessionE2E::givesUp() {
  QFETCH(bool, relay);
  QFETCH(QString, lastHost);
  TestStudio::Options o;
  o.addresses = {QHostAddress("127.0.0.1"), QHostAddress("127.0.0.2")};
  SessionStudio f(o);
  if (relay) {  // the studio's two addresses play the relay host and its fallback
    f.endpoints.relayHost = "127.0.0.1";
    f.endpoints.fallbackRelay = "127.0.0.2";
    f.session = f.make();
  }
  for (const QHostAddress& a : o.addresses) f.studio.setRefusing(a, true);
  Session& s = *f.session;
  s.join(relay ? f.studio.sessionLink() : f.localAddress(), false);

  QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::error, 3 * kReconnectWaitMs);
  QCOMPARE(s.state().sentence, unreachable(lastHost));
  QVERIFY(!s.ws());
}

void SessionE2E::watchdog_data() {
  QTest::addColumn<int>("admission");
  QTest::addColumn<bool>("drop");
  QTest::addColumn<double>("silence");
  QTest::addColumn<bool>("byDropCheck");
  QTest::addColumn<QString>("sentence");  // empty: the session goes on
  const int none = int(TestStudio::Admission::none);
  const int hello = int(TestStudio::Admission::hello);
  const int waiting = int(TestStudio::Admission::waiting);
  QTest::newRow("never live, 19 s") << none << false << 19.0 << false << "";
  QTest::newRow("never live, 20 s") << none << false << 20.0 << false << kNotLive;
  QTest::newRow("waiting room, an hour") << waiting << false << 3600.0 << false << "";
  QTest::newRow("dropped, 29 s") << hello << true << 29.0 << false << "";
  QTest::newRow("dropped, 30 s") << hello << true << 30.0 << false << kStreamEnded;
  QTest::newRow("dropped, the drop check") << hello << true << 30.5 << true << kStreamEnded;
}

// No audio for too long gives up, once the session is not live and no gate holds
// it; the clock jumps instead of the test waiting.
void SessionE2E::watchdog() {
  QFETCH(int, admission);
  QFETCH(bool, drop);
  QFETCH(double, silence);
  QFETCH(bool, byDropCheck);
  QFETCH(QString, sentence);
  SessionStudio f(admitting(TestStudio::Admission(admission)));
  Session& s = *f.session;
  f.join();
  if (admission == int(TestStudio::Admission::waiting)) QTRY_VERIFY(s.gate());
  if (admission == int(TestStudio::Admission::hello)) QTRY_COMPARE(s.state().kind, Session::State::live);
  if (drop) {
    f.studio.setStalled(true);
    f.studio.setRefusing(QHostAddress("127.0.0.1"), true);
    f.studio.dropAll();
    QTRY_COMPARE(s.state().kind, Session::State::connecting);
  }
  const double from = drop ? std::max(*s.dropAt, s.lastAudio.load()) : s.lastAudio.load();
  Clock::useVirtual(from + silence);
  if (byDropCheck) {
    s.dropEndCheck(s.dropAt);
  } else {
    s.tick();
  }
  if (sentence.isEmpty()) {
    QVERIFY(s.state().kind != Session::State::error);
    QVERIFY(s.ws());
  } else {
    QCOMPARE(s.state(), Session::State::failed(sentence));
    QVERIFY(!s.ws());
    QVERIFY(!s.player().hasEngine());
  }
  Clock::useReal();
  s.leave();
}

void SessionE2E::repeatedHello_data() {
  QTest::addColumn<QJsonValue>("rate");
  QTest::addColumn<bool>("restarted");
  QTest::addColumn<int>("rateAfter");
  QTest::newRow("same rate") << QJsonValue(48000) << false << 48000;
  QTest::newRow("new rate") << QJsonValue(44100) << true << 44100;
  QTest::newRow("zero rate, taken as 48 kHz") << QJsonValue(0) << false << 48000;
  QTest::newRow("absurd rate, taken as 48 kHz") << QJsonValue(1e9) << false << 48000;
  QTest::newRow("negative rate, taken as 48 kHz") << QJsonValue(-1) << false << 48000;
}

// A second "hello" while live restarts the player only for a new rate.
void SessionE2E::repeatedHello() {
  QFETCH(QJsonValue, rate);
  QFETCH(bool, restarted);
  QFETCH(int, rateAfter);
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  const AudioOutput* engine = s.player().engine.get();
  StudioConnection* c = f.studio.latest();
  QJsonObject h = f.studio.hello(c);
  h["rate"] = rate;
  c->send(h);
  QTRY_COMPARE(c->texts("client").size(), 2);
  QCOMPARE(s.player().engine.get() != engine, restarted);
  QCOMPARE(s.rate(), rateAfter);
  QCOMPARE(s.player().rate.load(), double(rateAfter));
  QVERIFY(std::isfinite(double(s.delayMs())));
  QCOMPARE(s.state().kind, Session::State::live);
  s.leave();
}

void SessionE2E::pingEchoed_data() {
  QTest::addColumn<std::optional<QJsonValue>>("t");
  QTest::addColumn<QJsonValue>("echo");
  QTest::newRow("number") << std::optional<QJsonValue>(QJsonValue(1234567.25)) << QJsonValue(1234567.25);
  QTest::newRow("none") << std::optional<QJsonValue>() << QJsonValue(0);
  QTest::newRow("string") << std::optional<QJsonValue>(QJsonValue("x1")) << QJsonValue("x1");
  QTest::newRow("object") << std::optional<QJsonValue>(QJsonValue(QJsonObject{{"a", 1}}))
                          << QJsonValue(QJsonObject{{"a", 1}});
}

void SessionE2E::pingEchoed() {
  QFETCH(std::optional<QJsonValue>, t);
  QFETCH(QJsonValue, echo);
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  StudioConnection* c = f.studio.latest();
  f.studio.ping(c, t);
  QTRY_COMPARE(c->texts("ping").size(), 1);
  QCOMPARE(c->texts("ping").first().value("t"), echo);
  s.leave();
}

// A socket that a new connect replaced is still open at the studio: what it
// brings, and its end, change nothing.
void SessionE2E::staleSocketChangesNothing() {
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  StudioConnection* old = f.studio.latest();
  const auto oldSocket = s.ws();
  s.connect();
  QTRY_COMPARE(f.studio.connections().size(), 2);
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(s.ws() != oldSocket);

  old->send({{"type", "full"}});
  old->send({{"type", "started"}, {"on", false}});
  f.studio.sendPeerPicture(5, "Old", PeerPicture::testJpeg(QColor(Qt::blue)));  // both sockets
  QTRY_COMPARE(s.peers().size(), 1);  // from the current one
  old->drop();
  s.connectionLost(oldSocket);  // a late report for it, too
  QTest::qWait(2500);           // past the reconnect the drop would have caused
  QVERIFY(!s.gate());
  QVERIFY(s.started());
  QCOMPARE(s.state().kind, Session::State::live);
  QCOMPARE(s.fails, 0);
  QCOMPARE(f.studio.connections().size(), 2);
  QCOMPARE(s.peers().size(), 1);
  s.leave();
}

// "hello" with pictures opens the pictures socket; a repeated offer renews it
// (at most once a second), each assignment of `videoOpen` true opens a new one,
// false closes it, and a "hello" without pictures closes them; "hadPics" follows
// the offer.
void SessionE2E::pictures() {
  TestStudio::Options o;
  o.hello = {{"screen", true}};
  SessionStudio f(o);
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  const auto pictures = [&] { return f.studio.connections(StudioConnection::Kind::pictures); };
  QTRY_COMPARE(pictures().size(), 1);
  QVERIFY(s.videoOpen());
  QCOMPARE(f.stored().boolean("hadPics", false), true);
  StudioConnection* first = pictures().first();
  QCOMPARE(first->path(), QString("/ws3/screen"));
  QCOMPARE(first->query().queryItemValue("lo"), QString("1"));
  QVERIFY(first->query().queryItemValue("v") != s.mainV);
  // Opened on our side too (a socket still opening is dropped, not closed).
  QTRY_VERIFY(!s.video()->screen().isNull());

  s.setVideoOpen(true);
  QTRY_COMPARE(pictures().size(), 2);
  QTRY_VERIFY(!first->isOpen());
  QCOMPARE(first->closeCode(), 1001);

  StudioConnection* c = f.studio.latest();
  c->send(f.studio.hello(c));  // the same offer again: renewed
  QTRY_COMPARE(pictures().size(), 3);
  // Offers that keep coming renew it at most once a second: three in half a
  // second renew it at once and once more a second later.
  QTest::qWait(1100);
  for (int i = 0; i < 3; ++i) {
    c->send(f.studio.hello(c));
    QTest::qWait(200);
  }
  QTRY_COMPARE(pictures().size(), 5);
  QTest::qWait(1500);
  QCOMPARE(pictures().size(), 5);

  QJsonObject none = f.studio.hello(c);
  none["screen"] = false;
  c->send(none);
  QTRY_VERIFY(!pictures().last()->isOpen());
  QVERIFY(!s.videoOpen());
  QCOMPARE(f.stored().boolean("hadPics", true), false);
  QCOMPARE(pictures().size(), 5);
  s.leave();
}

// A renewal of the pictures socket still due when the session is left does not
// open one in the next session.
void SessionE2E::aRenewalDueAtLeaveEndsThere() {
  TestStudio::Options o;
  o.hello = {{"screen", true}};
  SessionStudio f(o);
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  const auto pictures = [&] { return f.studio.connections(StudioConnection::Kind::pictures).size(); };
  QTRY_COMPARE(pictures(), 1);
  StudioConnection* c = f.studio.latest();
  c->send(f.studio.hello(c));  // renewed at once
  QTRY_COMPARE(pictures(), 2);
  const qsizetype answered = c->texts("client").size();
  c->send(f.studio.hello(c));  // within the second: a renewal falls due at its end
  QTRY_COMPARE(c->texts("client").size(), answered + 1);
  s.leave();
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_COMPARE(pictures(), 3);  // the new session's own
  QTest::qWait(1200);           // the renewal would have come by now
  QCOMPARE(pictures(), 3);
  s.leave();
}

void SessionE2E::helloPictures_data() {
  QTest::addColumn<QJsonObject>("change");  // to the studio's "hello"
  QTest::addColumn<bool>("screen");         // still shown right after it
  QTest::addColumn<bool>("camera");
  QTest::addColumn<bool>("cameraOff");
  QTest::newRow("the same offer again keeps both") << QJsonObject{} << true << true << false;
  QTest::newRow("no screen shot clears the screen") << QJsonObject{{"shot", false}} << false << true << false;
  QTest::newRow("studio camera off clears the camera") << QJsonObject{{"scam", false}} << true << false << true;
  QTest::newRow("no pictures clears both") << QJsonObject{{"screen", false}} << false << false << false;
}

// A repeated "hello" while the studio's pictures show: the pictures it no longer
// offers go at once; what is still offered stays on screen while the renewed
// socket brings new ones.
void SessionE2E::helloPictures() {
  QFETCH(QJsonObject, change);
  QFETCH(bool, screen);
  QFETCH(bool, camera);
  QFETCH(bool, cameraOff);
  TestStudio::Options o;
  o.hello = {{"screen", true}};
  SessionStudio f(o);
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_VERIFY(!s.video()->screen().isNull() && !s.video()->camera().isNull());
  StudioConnection* c = f.studio.latest();
  QJsonObject h = f.studio.hello(c);
  for (auto it = change.begin(); it != change.end(); ++it) h[it.key()] = it.value();
  s.handle(QString::fromUtf8(QJsonDocument(h).toJson(QJsonDocument::Compact)));
  QCOMPARE(!s.video()->screen().isNull(), screen);
  QCOMPARE(!s.video()->camera().isNull(), camera);
  QCOMPARE(s.video()->cameraOff(), cameraOff);
  s.leave();
}

QTEST_MAIN(SessionE2E)
#include "tst_session_e2e.moc"
