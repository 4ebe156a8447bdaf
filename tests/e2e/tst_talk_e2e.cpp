// Talking back end to end: the app's session against the test studio, with a
// sound server whose default microphone is a 660 Hz tone. The voice reaches the
// studio as Opus frames on the session socket, as 16-bit PCM frames, or as Opus
// batches over the voice socket, and decodes there back to the tone; the
// conditions that keep talk off; the automatic switch-on once per typed join;
// talk restored after a dropped connection.
#include "SessionStudio.h"

#include "media/OpusTone.h"
#include "media/PrivatePulse.h"
#include "media/Player.h"
#include "media/VoiceLink.h"

#include <QtEndian>

namespace {
using Kind = StudioConnection::Kind;
constexpr int kReconnectWaitMs = 6000;  // the 2 s reconnect plus a handshake, with room
constexpr int kToneHz = 660;            // the microphone; the studio's own tone is 440 Hz

TestStudio::Options withHello(const QJsonObject& hello) {
  TestStudio::Options o;
  o.hello = hello;
  o.sound.reset();  // the studio sends no audio: only the talk is of interest here
  return o;
}

QList<QByteArray> tagged(const StudioConnection* c, const char* tag) {
  QList<QByteArray> out;
  if (!c) return out;
  for (const QByteArray& b : c->binaries())
    if (b.startsWith(tag)) out << b;
  return out;
}

// The packets of one "OPUM" batch; false when the batch is malformed.
bool unbatch(const QByteArray& batch, QList<QByteArray>* packets) {
  qsizetype at = 4;
  while (at < batch.size()) {
    if (at + 2 > batch.size()) return false;
    const int n = qFromLittleEndian<quint16>(batch.constData() + at);
    at += 2;
    if (n == 0 || at + n > batch.size()) return false;
    packets->append(batch.mid(at, n));
    at += n;
  }
  return !packets->isEmpty();
}

// What the studio can read of the talk encoder's settings from its packets: about
// 24 kbit/s (30 bytes per 10 ms packet on average) in the speech modes (SILK
// or hybrid: TOC configurations 0-15), not a music encoder's CELT. Empty when
// both hold.
QString talkCodingFault(const QList<QByteArray>& packets) {
  if (packets.isEmpty()) return QStringLiteral("no packets");
  double bytes = 0;
  int speech = 0;
  for (const QByteArray& p : packets) {
    bytes += double(p.size());
    if ((quint8(p.at(0)) >> 3) < 16) ++speech;
  }
  const double mean = bytes / double(packets.size());
  if (mean < 22 || mean > 42) return QStringLiteral("%1 bytes per packet on average").arg(mean);
  if (speech < packets.size() * 9 / 10)
    return QStringLiteral("%1 of %2 packets in a speech mode").arg(speech).arg(packets.size());
  return {};
}

// The frequency of decoded 48 kHz talk, past its first 100 ms.
double decodedFrequency(const QList<QByteArray>& packets) {
  OpusTone::Decoder dec;
  for (const QByteArray& p : packets)
    if (!dec.add(p)) return -1;
  if (dec.out.size() < 24000) return 0;
  return OpusTone::frequency(dec.out, 4800, dec.out.size() - 4800, 48000);
}
}  // namespace

class TalkE2E : public QObject {
  Q_OBJECT
  PrivatePulse pulse{kToneHz};

private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(pulse.start(&why), qPrintable(why));
  }
  void opusOnTheSessionSocket();
  void pcmWhenOpusIsNotAccepted();
  void voiceLinkCarriesBatches();
  void voiceFallsBackWhileTheLinkIsDown();
  void voiceLinkNeedsTheListenerId();
  void conditionsKeepTalkOff_data();
  void conditionsKeepTalkOff();
  void refusedThenGranted();
  void autoTalkOncePerTypedJoin();
  void talkRestoredAfterADrop();
};

void TalkE2E::opusOnTheSessionSocket() {
  SessionStudio f(withHello({}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.stateKind(), Session::Live);
  QTRY_VERIFY(s.talking());
  QVERIFY(s.player().micOn);
  auto* c = f.studio.latest();
  QTRY_VERIFY_WITH_TIMEOUT(tagged(c, "OPUS").size() >= 150, 10000);  // 1.5 s
  QVERIFY(tagged(c, "TALK").isEmpty());
  QList<QByteArray> packets;
  for (const QByteArray& b : tagged(c, "OPUS")) packets << b.mid(4);
  const double hz = decodedFrequency(packets);
  QVERIFY2(std::fabs(hz - kToneHz) < kToneHz * 0.01, qPrintable(QString::number(hz)));
  const QString fault = talkCodingFault(packets);
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
  QTRY_VERIFY(s.micLevel() > 0.1f);

  s.setTalk(false);
  QVERIFY(!s.talking());
  QVERIFY(!s.player().micOn);
  QVERIFY(!std::atomic_load(&s.opus));
  QTest::qWait(200);  // frames already handed to the socket arrive
  const auto sent = c->binaries().size();
  QTest::qWait(300);
  QCOMPARE(c->binaries().size(), sent);
}

void TalkE2E::pcmWhenOpusIsNotAccepted() {
  SessionStudio f(withHello({{"vopus", false}}));
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  auto* c = f.studio.latest();
  QTRY_VERIFY_WITH_TIMEOUT(tagged(c, "TALK").size() >= 40, 10000);
  QVERIFY(tagged(c, "OPUS").isEmpty());
  std::vector<float> voice;
  quint32 rate = 0;
  for (const QByteArray& b : tagged(c, "TALK")) {
    rate = qFromLittleEndian<quint32>(b.constData() + 4);
    QCOMPARE(b.size(), 8 + 2 * 1024);  // one microphone buffer each
    for (qsizetype at = 8; at + 1 < b.size(); at += 2)
      voice.push_back(qFromLittleEndian<qint16>(b.constData() + at) / 32767.0f);
  }
  QVERIFY(rate >= 8000);
  const double hz = OpusTone::frequency(voice, rate / 10, voice.size() - rate / 10, rate);
  QVERIFY2(std::fabs(hz - kToneHz) < kToneHz * 0.01, qPrintable(QString::number(hz)));
}

void TalkE2E::voiceLinkCarriesBatches() {
  SessionStudio f(withHello({{"vconn", true}}));
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  QTRY_VERIFY(f.studio.latest(Kind::voice));
  auto* session = f.studio.latest();
  auto* voice = f.studio.latest(Kind::voice);
  QCOMPARE(voice->query().queryItemValue("v"), session->query().queryItemValue("v"));
  QCOMPARE(voice->query().queryItemValue("id"), QString::number(session->id()));
  QTRY_VERIFY_WITH_TIMEOUT(tagged(voice, "OPUM").size() >= 70, 10000);  // 1.5 s of buffers

  QList<QByteArray> packets;
  for (const QByteArray& b : tagged(voice, "OPUM")) QVERIFY(unbatch(b, &packets));
  QVERIFY(packets.size() >= 140);
  const double hz = decodedFrequency(packets);
  QVERIFY2(std::fabs(hz - kToneHz) < kToneHz * 0.01, qPrintable(QString::number(hz)));
  const QString fault = talkCodingFault(packets);
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
  // Once the link is up the session socket carries no more voice.
  const auto before = tagged(session, "OPUS").size();
  QTest::qWait(300);
  QCOMPARE(tagged(session, "OPUS").size(), before);

  // Talking stops: the link closes and opens no more.
  s.setTalk(false);
  QTRY_VERIFY(!voice->isOpen());
  s.voiceLink()->drain();
  QVERIFY(!s.voiceLink()->url());
}

// The voice socket fails: until it is back a second later the voice goes on
// the session socket, then through the link again.
void TalkE2E::voiceFallsBackWhileTheLinkIsDown() {
  SessionStudio f(withHello({{"vconn", true}}));
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  QTRY_VERIFY(f.studio.latest(Kind::voice));
  auto* first = f.studio.latest(Kind::voice);
  QTRY_VERIFY_WITH_TIMEOUT(!tagged(first, "OPUM").isEmpty(), 10000);
  QTest::qWait(200);
  auto* session = f.studio.latest();
  const auto before = tagged(session, "OPUS").size();
  first->drop();
  QTRY_VERIFY_WITH_TIMEOUT(tagged(session, "OPUS").size() >= before + 20, 5000);
  QTRY_COMPARE_WITH_TIMEOUT(f.studio.connections(Kind::voice).size(), 2, 5000);
  auto* second = f.studio.latest(Kind::voice);
  QTRY_VERIFY_WITH_TIMEOUT(!tagged(second, "OPUM").isEmpty(), 5000);
  QVERIFY(s.talking());
}

// A "hello" offering the voice socket without naming the listener ("you" of
// the wrong type reads as absent): no link, the voice goes on the session socket.
void TalkE2E::voiceLinkNeedsTheListenerId() {
  SessionStudio f(withHello({{"vconn", true}, {"you", "someone"}}));
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  QTRY_VERIFY_WITH_TIMEOUT(tagged(f.studio.latest(), "OPUS").size() >= 50, 10000);
  QVERIFY(f.studio.connections(Kind::voice).isEmpty());
  QVERIFY(!s.voiceLink()->up.get());
}

void TalkE2E::conditionsKeepTalkOff_data() {
  QTest::addColumn<QJsonObject>("hello");
  QTest::addColumn<QJsonObject>("then");  // a studio message after "hello", or none
  QTest::addColumn<bool>("fromQR");
  QTest::addColumn<bool>("switchable");   // setTalk(true) still turns it on
  QTest::newRow("talk not offered") << QJsonObject{{"talk", false}} << QJsonObject{} << false << false;
  QTest::newRow("muted by the studio") << QJsonObject{} << QJsonObject{{"type", "muted"}, {"on", true}} << false
                                        << false;
  QTest::newRow("studio stopped") << QJsonObject{} << QJsonObject{{"type", "started"}, {"on", false}} << false
                                   << false;
  QTest::newRow("QR join") << QJsonObject{} << QJsonObject{} << true << true;
}

void TalkE2E::conditionsKeepTalkOff() {
  QFETCH(QJsonObject, hello);
  QFETCH(QJsonObject, then);
  QFETCH(bool, fromQR);
  QFETCH(bool, switchable);
  SessionStudio f(withHello(hello));
  Session& s = *f.session;
  s.join(f.localAddress(), fromQR);
  QTRY_COMPARE(s.stateKind(), Session::Live);
  if (!then.isEmpty()) {
    f.studio.latest()->send(then);
    QTRY_VERIFY(s.hostMuted() || !s.started());
  }
  QTest::qWait(300);
  QVERIFY(!s.talking());
  QVERIFY(!s.player().micOn);
  s.setTalk(true);
  QCOMPARE(s.talking(), switchable);
  QCOMPARE(s.player().micOn, switchable);
  QVERIFY(!s.micDenied());
  if (switchable) QTRY_VERIFY_WITH_TIMEOUT(!tagged(f.studio.latest(), "OPUS").isEmpty(), 10000);
}

// The permission's answer: a refusal leaves the microphone off and says so; a
// later grant clears it and talks.
void TalkE2E::refusedThenGranted() {
  SessionStudio f(withHello({}));
  Session& s = *f.session;
  s.join(f.localAddress(), true);
  QTRY_COMPARE(s.stateKind(), Session::Live);
  s.micPermission(false);
  QVERIFY(s.micDenied());
  QVERIFY(!s.talking());
  QVERIFY(!s.player().micOn);
  s.micPermission(true);
  QVERIFY(!s.micDenied());
  QVERIFY(s.talking());
  QVERIFY(s.player().micOn);
}

void TalkE2E::autoTalkOncePerTypedJoin() {
  SessionStudio f(withHello({}));
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  QVERIFY(s.autoTalkDone);
  s.setTalk(false);
  // "started" again switches on only once per join.
  f.studio.latest()->send({{"type", "started"}, {"on", true}});
  QTest::qWait(300);
  QVERIFY(!s.talking());
  // A new join switches on again.
  s.leave();
  QVERIFY(!s.talking());
  f.join();
  QTRY_VERIFY(s.talking());
}

void TalkE2E::talkRestoredAfterADrop() {
  SessionStudio f(withHello({}));
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  f.studio.dropAll();
  QTRY_VERIFY(!s.talking());
  QVERIFY(s.talkBack);
  QVERIFY(!s.player().micOn);
  QTRY_COMPARE_WITH_TIMEOUT(s.stateKind(), Session::Live, kReconnectWaitMs);
  QTRY_VERIFY(s.talking());
  QVERIFY(!s.talkBack);
  QVERIFY(s.player().micOn);
  QTRY_VERIFY_WITH_TIMEOUT(!tagged(f.studio.latest(), "OPUS").isEmpty(), 10000);
}

QTEST_MAIN(TalkE2E)
#include "tst_talk_e2e.moc"
