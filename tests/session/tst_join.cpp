// Finding a session: every join form, the meeting window against a stopped clock,
// and opening links, with the exact sentences the join screen shows.
#include "SessionFixture.h"

#include "media/Player.h"
#include "platform/Clock.h"
#include "platform/WebSocketTask.h"
#include "session/AccessHash.h"
#include "session/MeetingQuery.h"

#include <QtTest>
#include <unicode/ucal.h>
#include <unicode/uloc.h>

namespace {

// The zero point of every time in these tests. The rows are built from this constant and not from
// Clock, because Qt Test runs a _data function before init() has stopped the clock.
constexpr double kNow = 2.0e9;  // 2033-05-18 03:33:20 UTC

// A start time for a link's "at", in whole seconds relative to kNow: at(1000) gives "2000001000".
// The cast matters, since QString::number on a double would write six significant digits, as in
// "2e+09".
QString at(double offset) { return QString::number(qint64(kNow + offset)); }

// What a join did, in one comparable line.
QString outcome(const Session& s) {
  // Only the states a join can reach at once get words of their own; any other shows as its
  // number, so a failed comparison still tells which state it was.
  switch (s.state().kind) {
    case Session::State::error: return "error: " + s.state().sentence;
    case Session::State::idle: return "nothing";
    case Session::State::finding: return "lookup: " + s.statusName();
    case Session::State::connecting: {
      // An unset base reads "none", so a connecting state without an address fails as a plain
      // mismatch instead of dereferencing an empty optional.
      QString line = "open: " + (s.base ? s.base->toString() : QString("none"));
      if (!s.query().isEmpty()) line += " query " + s.query();
      return line;
    }
    default: return "state " + QString::number(s.state().kind);
  }
}

}  // namespace

class JoinTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  // Runs before every row, so each join sees exactly kNow however long the earlier rows took;
  // cleanup() gives the real clock back even when a row has failed.
  void init() { Clock::useVirtual(kNow); }
  void cleanup() { Clock::useReal(); }

  void joinForms_data();
  void joinForms();
  void blankTextChangesNothing();
  void perJoinReset();
  void socketAddress_data();
  void socketAddress();
  void startTextUsesLocaleStyles();
  void sessionCodes_data();
  void sessionCodes();
};

void JoinTest::initTestCase() {
  // A known locale and zone for the meeting sentence.
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once the status holds a failure, so the single check after both calls
  // covers the two of them. Without a fixed locale and zone, the expected meeting sentence would
  // depend on the machine.
  uloc_setDefault("en_US", &status);
  ucal_setDefaultTimeZone(u"UTC", &status);
  QVERIFY(U_SUCCESS(status));
}

// Each row gives the text and whether it was scanned, then what must follow: the outcome line, the
// link that is stored, the studio's name, the microphone flag and the accepted meeting code. The
// studio is "Studio" for local and looked-up studios, and empty for session links and refused
// joins.
void JoinTest::joinForms_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("fromQR");
  QTest::addColumn<QString>("outcome");
  QTest::addColumn<QString>("lastLink");
  QTest::addColumn<QString>("studio");
  QTest::addColumn<bool>("micOff");
  QTest::addColumn<QString>("meetingCode");

  // Local studios.
  QTest::newRow("scheme in capitals, local/, IPv4 with port")
      << "PALVORENIX://local/192.168.1.20:8000" << false << "open: http://192.168.1.20:8000/"
      << "192.168.1.20:8000" << "Studio" << false << "";
  // The path after the host and the query are dropped from the address, while the stored link
  // keeps the text as it was typed.
  QTest::newRow("web link to a local studio, marker in capitals")
      << "https://palvorenix.live/LOCAL/mixroom.local/extra/path?x=1" << false << "open: http://mixroom.local/"
      << "https://palvorenix.live/LOCAL/mixroom.local/extra/path?x=1" << "Studio" << false << "";
  QTest::newRow("alias domain local link")
      << "palvorenix.app/local/10.1.2.3:7000#top" << false << "open: http://10.1.2.3:7000/"
      << "palvorenix.app/local/10.1.2.3:7000#top" << "Studio" << false << "";
  QTest::newRow("bare .local host") << "mixroom.local" << false << "open: http://mixroom.local/"
                                    << "mixroom.local" << "Studio" << false << "";
  QTest::newRow("bare IPv4") << "10.0.0.5" << false << "open: http://10.0.0.5/" << "10.0.0.5" << "Studio" << false
                             << "";
  // An address needs four numbers. With three and no port the text is taken for a studio's name
  // and looked up.
  QTest::newRow("three numbers are a name") << "10.0.0" << false << "lookup: 10.0.0" << "10.0.0" << "Studio" << false
                                            << "";
  // The port alone makes this a local address: "mixroom" without one would be a name to look up.
  QTest::newRow("host with port") << "mixroom:9000" << false << "open: http://mixroom:9000/" << "mixroom:9000"
                                  << "Studio" << false << "";
  // http is only the default scheme. One that is given stays in the base, and the path stays too,
  // closed with a slash.
  QTest::newRow("own scheme and port kept") << "ws://mixroom:9000/room" << false << "open: ws://mixroom:9000/room/"
                                            << "ws://mixroom:9000/room" << "Studio" << false << "";
  // Under a web domain: never local, with or without a port.
  QTest::newRow("web domain path names the studio")
      << "https://palvorenix.live/studios/NightOwl" << false << "lookup: nightowl"
      << "https://palvorenix.live/studios/NightOwl" << "Studio" << false << "";
  QTest::newRow("web domain with port")
      << "https://listen.palvorenix.app:8443/x/Owl" << false << "lookup: owl"
      << "https://listen.palvorenix.app:8443/x/Owl" << "Studio" << false << "";
  // Studio names.
  QTest::newRow("capitals and a blank") << "  Night Owl \n" << false << "lookup: night owl" << "Night Owl" << "Studio"
                                        << false << "";
  // The pieces are "a", "b", "Studio C" and an empty one after the last slash; the empty one is
  // skipped and the name is lowered to "studio c" for the look-up.
  QTest::newRow("last non-empty piece") << "a/b/Studio C/" << false << "lookup: studio c" << "a/b/Studio C/"
                                        << "Studio" << false << "";
  // qr=1 turns the microphone off for this join and is cut from the stored link, wherever it
  // stands in the query. If nothing else is left, the question mark goes too, as in the row "qr=1
  // alone". The meeting code is lowered, but the stored link keeps its capitals.
  QTest::newRow("qr=1 first, code in capitals")
      << "Night Owl?qr=1&m=ABCDEF" << false << "lookup: night owl" << "Night Owl?m=ABCDEF" << "Studio" << true
      << "abcdef";
  QTest::newRow("qr=1 last") << "owl?m=abcdef&qr=1" << false << "lookup: owl" << "owl?m=abcdef" << "Studio" << true
                             << "abcdef";
  QTest::newRow("qr=1 alone") << "owl?qr=1" << false << "lookup: owl" << "owl" << "Studio" << true << "";
  // The two uses of the marker differ in case: switching the microphone off ignores it, cutting
  // the marker from the stored link does not.
  QTest::newRow("QR=1 turns the mic off but stays") << "owl?QR=1" << false << "lookup: owl" << "owl?QR=1"
                                                    << "Studio" << true << "";
  QTest::newRow("scanned code") << "owl" << true << "lookup: owl" << "owl" << "Studio" << true << "";
  // A code that is refused is not an error. The studio is still looked up and only the meeting
  // code stays empty. Six letters pass in the rows above; 5 and 21 characters, a hyphen or a
  // missing value do not.
  QTest::newRow("code of 5") << "owl?m=abcde" << false << "lookup: owl" << "owl?m=abcde" << "Studio" << false << "";
  QTest::newRow("code with hyphen") << "owl?m=abc-def" << false << "lookup: owl" << "owl?m=abc-def" << "Studio"
                                    << false << "";
  QTest::newRow("code of 21") << "owl?m=abcdefghijabcdefghija" << false << "lookup: owl"
                              << "owl?m=abcdefghijabcdefghija" << "Studio" << false << "";
  QTest::newRow("code without value") << "owl?m" << false << "lookup: owl" << "owl?m" << "Studio" << false << "";
  // Everything before the question mark is the name, so an ampersand in it starts no query item
  // and the code is still read from the real query.
  QTest::newRow("name asking for more query") << "owl&u=evil?m=abcdef" << false << "lookup: owl&u=evil"
                                              << "owl&u=evil?m=abcdef" << "Studio" << false << "abcdef";
  // Session links.
  QTest::newRow("session link without scheme keeps its query")
      << "palvorenix.live/s/abc123?k=v%20w" << false << "open: https://palvorenix.live/s/abc123/ query k=v%20w"
      << "palvorenix.live/s/abc123?k=v%20w" << "" << false << "";
  // Only the domain changes from the alias to palvorenix.live; the "relay" in front of it stays.
  // The stored link is not rewritten.
  QTest::newRow("alias relay host") << "https://relay.palvorenix.app/s/xyz" << false
                                    << "open: https://relay.palvorenix.live/s/xyz/" << "https://relay.palvorenix.app/s/xyz"
                                    << "" << false << "";
  QTest::newRow("alias listen host") << "https://listen.palvorenix.app/s/q/" << false
                                     << "open: https://listen.palvorenix.live/s/q/" << "https://listen.palvorenix.app/s/q/"
                                     << "" << false << "";
  // Both the app's own scheme and qr=1 are gone from the stored link, and qr=1 is gone from the
  // query the session carries on with; x=2 remains in both.
  QTest::newRow("session link from a code") << "palvorenix://palvorenix.live/s/k?qr=1&x=2" << false
                                            << "open: https://palvorenix.live/s/k/ query x=2"
                                            << "palvorenix.live/s/k?x=2" << "" << true << "";
  // The blank in the host makes the URL invalid. The link is stored all the same, so even a
  // refused text is remembered.
  QTest::newRow("session link that does not parse")
      << "https://bad host/s/x" << false << "error: Not a session link." << "https://bad host/s/x" << "" << false << "";
  // The meeting window (now = kNow).
  QTest::newRow("starts in 1000 s")
      << "owl?m=abcdef&at=" + at(1000) << false
      << "error: This meeting starts May 18, 2033, 3:50\u202FAM. Open the link again 15 minutes before."
      << "owl?m=abcdef&at=" + at(1000) << "" << false << "";
  // The window opens 15 minutes, or 900 s, before the start. A start 1000 s ahead is therefore
  // refused in the row above, and one 800 s ahead is let in.
  QTest::newRow("starts in 800 s") << "owl?m=abcdef&at=" + at(800) << false << "lookup: owl"
                                   << "owl?m=abcdef&at=" + at(800) << "Studio" << false << "abcdef";
  // A length under 5 minutes counts as 5, and 3 hours are added: 300 + 10800 = 11100 s after the
  // start. This row starts 11101 s ago and is over by one second; the next starts 11099 s ago and
  // has one second left.
  QTest::newRow("len 2 closes after 5 min + 3 h")
      << "owl?m=abcdef&len=2&at=" + at(-(300 + 10800) - 1) << false << "error: This meeting has ended."
      << "owl?m=abcdef&len=2&at=" + at(-(300 + 10800) - 1) << "" << false << "";
  QTest::newRow("len 2 still open") << "owl?m=abcdef&len=2&at=" + at(-(300 + 10800) + 1) << false << "lookup: owl"
                                    << "owl?m=abcdef&len=2&at=" + at(-(300 + 10800) + 1) << "Studio" << false << "abcdef";
  // Lengths are capped at 600 minutes. Taken as given, 700 minutes would be 42000 s and the
  // meeting would still be open; capped, it closes 36000 + 10800 = 46800 s after its start.
  QTest::newRow("len 700 closes after 10 h + 3 h")
      << "owl?m=abcdef&len=700&at=" + at(-(36000 + 10800) - 1) << false << "error: This meeting has ended."
      << "owl?m=abcdef&len=700&at=" + at(-(36000 + 10800) - 1) << "" << false << "";
  QTest::newRow("len 700 still open") << "owl?m=abcdef&len=700&at=" + at(-(36000 + 10800) + 1) << false
                                      << "lookup: owl" << "owl?m=abcdef&len=700&at=" + at(-(36000 + 10800) + 1)
                                      << "Studio" << false << "abcdef";
  // Without a length the meeting counts as one hour, so it closes 3600 + 10800 = 14400 s after its
  // start.
  QTest::newRow("no len closes after 1 h + 3 h")
      << "owl?m=abcdef&at=" + at(-(3600 + 10800) - 1) << false << "error: This meeting has ended."
      << "owl?m=abcdef&at=" + at(-(3600 + 10800) - 1) << "" << false << "";
  // This start lies one second inside the 14400 s of the default, so the row passes only if the
  // unreadable length gives at least the full hour.
  QTest::newRow("len not a number is 1 h") << "owl?m=abcdef&len=x&at=" + at(-(3600 + 10800) + 1) << false
                                           << "lookup: owl" << "owl?m=abcdef&len=x&at=" + at(-(3600 + 10800) + 1)
                                           << "Studio" << false << "abcdef";
  // "inf" can be read as a floating-point number, and a meeting starting then would never open. It
  // is treated as if no start were given.
  QTest::newRow("infinite start is no start") << "owl?m=abcdef&at=inf" << false << "lookup: owl"
                                              << "owl?m=abcdef&at=inf" << "Studio" << false << "abcdef";
  // "abc" is too short for a code, so the start is not looked at, although 100000 s ahead would be
  // far too early.
  QTest::newRow("no valid code, no window") << "owl?m=abc&at=" + at(100000) << false << "lookup: owl"
                                            << "owl?m=abc&at=" + at(100000) << "Studio" << false << "";
}

void JoinTest::joinForms() {
  QFETCH(QString, text);
  QFETCH(bool, fromQR);
  QFETCH(QString, outcome);
  QFETCH(QString, lastLink);
  QFETCH(QString, studio);
  QFETCH(bool, micOff);
  QFETCH(QString, meetingCode);
  SessionFixture f;
  f.endpoints.statusRoot = QUrl("http://127.0.0.1:9/");  // look-ups fail later; only the join is looked at
  const auto s = f.make();
  // The checks below follow without letting the event loop run, so they see what join() itself did
  // and not the later result of a look-up.
  s->join(text, fromQR);
  // The fetched column hides the function of the same name, hence the leading colons.
  QCOMPARE(::outcome(*s), outcome);
  QCOMPARE(f.stored().string("lastLink"), lastLink);
  QCOMPARE(s->studio(), studio);
  QCOMPARE(s->micOffAtJoin, micOff);
  QCOMPARE(s->meetingCode(), meetingCode);
}

// Text of blanks alone must return before anything is touched. The latency of 2, the stored link
// and the scanned flag are there to show it: a join that got further would reset the first,
// overwrite the second, or switch the microphone off for the third.
void JoinTest::blankTextChangesNothing() {
  SessionFixture f;
  f.stored().setString("lastLink", "before");
  const auto s = f.make();
  s->setLatency(2);
  s->join(" \t\n ", true);
  QCOMPARE(s->state().kind, Session::State::idle);
  QCOMPARE(f.stored().string("lastLink"), QString("before"));
  QCOMPARE(s->latency(), 2);
  QVERIFY(!s->micOffAtJoin);
}

void JoinTest::perJoinReset() {
  SessionFixture f;
  f.endpoints.statusRoot = QUrl("http://127.0.0.1:9/");
  const auto s = f.make();
  // Every value set from here on differs from what a join must leave behind, so a reset that is
  // forgotten shows up below. A new per-join field belongs in both lists.
  s->setEverLive(true);
  s->autoTalkDone = true;
  s->setGotAudio(true);
  s->dropAt = 5.0;
  s->fails = 2;
  s->setHostMuted(true);
  s->talkBack = true;
  s->setLatency(3);
  s->player().baseTarget = 1.0;
  // Moves the clock away from the moment the session was made, so lastAudio can equal the present
  // only if join() stamped it anew.
  Clock::advance(50);
  s->join("owl", false);
  QVERIFY(!s->everLive());
  QVERIFY(!s->autoTalkDone);
  QVERIFY(!s->gotAudio());
  QCOMPARE(s->lastAudio.load(), Clock::now());
  QVERIFY(!s->dropAt);
  QCOMPARE(s->fails, 0);
  QVERIFY(!s->hostMuted());
  QVERIFY(!s->talkBack);
  QCOMPARE(s->latency(), 0);
  QCOMPARE(s->player().baseTarget.load(), 0.004);  // Auto's target applied again
  QCOMPARE(s->state().kind, Session::State::finding);
}

void JoinTest::socketAddress_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("socket");
  // The base gains its closing slash before "ws3" is added, so the link's last piece "abc" is kept
  // as a folder of the address.
  QTest::newRow("http base gives ws") << "http://127.0.0.1:9/s/abc" << "ws://127.0.0.1:9/s/abc/ws3?v=";
  // The link's own query comes first and the connection tag follows it.
  QTest::newRow("https base gives wss") << "https://relay.palvorenix.live/s/abc?k=1"
                                        << "wss://relay.palvorenix.live/s/abc/ws3?k=1&v=";
  // Only http maps to ws. A link that already says ws keeps that in its base, yet its socket is
  // opened with wss.
  QTest::newRow("other scheme gives wss") << "ws://127.0.0.1:9/room" << "wss://127.0.0.1:9/room/ws3?v=";
}

void JoinTest::socketAddress() {
  QFETCH(QString, link);
  QFETCH(QString, socket);
  SessionFixture f;
  const auto s = f.make();
  s->join(link, false);
  QTRY_VERIFY(s->ws());  // once the secret store has answered
  const QString url = s->ws()->url().toString();
  // Only the beginning can be compared with the row, since the tag differs from one connection to
  // the next; its form and place are checked separately below.
  QVERIFY2(url.startsWith(socket), qPrintable(url));
  // The connection tag: eight upper-case hex digits, a hyphen, one more.
  QVERIFY2(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]$").match(s->mainV).hasMatch(), qPrintable(s->mainV));
  QVERIFY(url.endsWith("v=" + s->mainV));  // no credential stored for this base
}

void JoinTest::startTextUsesLocaleStyles() {
  // 03:33:20 plus 1000 s is 03:50:00. The sentence has a narrow no-break space before AM, which an
  // ordinary blank would not match.
  QCOMPARE(MeetingQuery::startText(kNow + 1000), QString("May 18, 2033, 3:50\u202FAM"));
}

void JoinTest::sessionCodes_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("base");
  QTest::addColumn<bool>("isNew");
  QTest::newRow("same code") << "https://relay.palvorenix.live/s/abc" << "https://relay.palvorenix.live/s/abc/" << false;
  // Only the code after /s/ decides. Another host, a doubled slash or a closing slash does not
  // make it another session.
  QTest::newRow("same code, other host and slashes") << "http://other/s//abc/" << "https://relay.palvorenix.live/s/abc/"
                                                     << false;
  QTest::newRow("new code") << "https://relay.palvorenix.live/s/def" << "https://relay.palvorenix.live/s/abc/" << true;
  // With no earlier base there is nothing to be the same as, so any session counts as new.
  QTest::newRow("no base") << "https://relay.palvorenix.live/s/def" << "" << true;
}

void JoinTest::sessionCodes() {
  QFETCH(QString, link);
  QFETCH(QString, base);
  QFETCH(bool, isNew);
  QCOMPARE(JoinText::isNewSession(link, base), isNew);
}

// Needs an event loop for the look-ups and sockets but no display, so a core application is
// enough. The .moc include must follow because a class with Q_OBJECT is declared in this source
// file.
QTEST_GUILESS_MAIN(JoinTest)
#include "tst_join.moc"
