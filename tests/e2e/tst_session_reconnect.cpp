// How a session reconnects, end to end against the test studio: a live session
// that drops keeps trying (never giving up like a first join) and alternates the
// relay hosts, each attempt 2 s after the last failure; the admission gates that
// stop or keep the reconnects; a long drop ends at the next failure.
#include "SessionStudio.h"

#include "platform/Clock.h"
#include "platform/WebSocketTask.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr int kReconnectWaitMs = 6000;  // the 2 s reconnect plus a handshake, with room
// The reconnect waits 2 s; an attempt sooner than this came without waiting.
constexpr qint64 kNotBeforeMs = 1500;
const QString kStreamEnded = QStringLiteral("The stream has ended.");
const QHostAddress kRelay("127.0.0.1");
const QHostAddress kFallback("127.0.0.2");

TestStudio::Options admitting(TestStudio::Admission a) {
  TestStudio::Options o;
  o.admission = a;
  return o;
}

// Every session socket the session makes: the host it went to (its own
// address: a refused attempt may have rotated the base already) and when.
struct Attempts {
  QStringList hosts;
  QList<qint64> at;  // ms on `clock`
  QElapsedTimer clock;
  QTimer watch;
  std::shared_ptr<Session::SessionSocket> seen;

  explicit Attempts(const Session& s) {
    clock.start();
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [this, &s] {
      const auto socket = s.ws();
      if (!socket || socket == seen) return;
      seen = socket;
      hosts << socket->url().host();
      at << clock.elapsed();
    });
    watch.start();
  }
};
}  // namespace

class SessionReconnect : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { Clock::useReal(); }
  void liveDropKeepsTryingAndAlternates();
  void gateOnADrop_data();
  void gateOnADrop();
  void longDropEndsAtTheNextFailure_data();
  void longDropEndsAtTheNextFailure();
  void unansweredHandshakeIsAFailure();
};

// Three failures in a row after having been live: no "Couldn't reach the
// studio" (that is for a first join); from the second failure on every attempt
// moves to the other relay host, and back, 2 s after the failure before it.
void SessionReconnect::liveDropKeepsTryingAndAlternates() {
  TestStudio::Options o;
  o.addresses = {kRelay, kFallback};
  SessionStudio f(o);
  f.endpoints.relayHost = kRelay.toString();
  f.endpoints.fallbackRelay = kFallback.toString();
  f.session = f.make();
  Session& s = *f.session;
  Attempts attempts(s);
  s.join(f.studio.sessionLink(), false);
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QCOMPARE(f.studio.latest()->localAddress(), kRelay);

  f.studio.setRefusing(kRelay, true);
  f.studio.setRefusing(kFallback, true);
  const qint64 droppedAt = attempts.clock.elapsed();
  f.studio.dropAll();
  QTRY_VERIFY_WITH_TIMEOUT(s.fails >= 3 || s.state().kind == Session::State::error, 4 * kReconnectWaitMs);
  QCOMPARE(s.state().kind, Session::State::connecting);  // not given up as a first join would
  f.studio.setRefusing(kRelay, false);  // the next attempt goes back to the relay host
  QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::live, 2 * kReconnectWaitMs);
  QCOMPARE(f.studio.latest()->localAddress(), kRelay);
  QCOMPARE(s.fails, 0);

  const QString relay = kRelay.toString(), fallback = kFallback.toString();
  QStringList seen;
  for (int i = 0; i < attempts.hosts.size(); ++i) seen << attempts.hosts[i] + "@" + QString::number(attempts.at[i] - droppedAt);
  QVERIFY2(attempts.hosts == (QStringList{relay, relay, fallback, relay}), qPrintable(seen.join(' ')));
  QVERIFY2(attempts.at[1] - droppedAt >= kNotBeforeMs, qPrintable(QString::number(attempts.at[1] - droppedAt)));
  for (int i = 2; i < attempts.at.size(); ++i)
    QVERIFY2(attempts.at[i] - attempts.at[i - 1] >= kNotBeforeMs,
             qPrintable(QString("attempt %1 after %2 ms").arg(i).arg(attempts.at[i] - attempts.at[i - 1])));
  s.leave();
}

void SessionReconnect::gateOnADrop_data() {
  QTest::addColumn<int>("admission");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("reconnects");
  QTest::newRow("turned away: stays away") << int(TestStudio::Admission::turnedAway) << "turnedAway" << false;
  QTest::newRow("waiting: reconnects") << int(TestStudio::Admission::waiting) << "waiting" << true;
  QTest::newRow("full: reconnects") << int(TestStudio::Admission::full) << "full" << true;
}

// A drop while a gate shows: a turned-away listener is not brought back; the
// waiting room and a full studio reconnect 2 s later, the gate on screen all
// along.
void SessionReconnect::gateOnADrop() {
  QFETCH(int, admission);
  QFETCH(QString, kind);
  QFETCH(bool, reconnects);
  SessionStudio f(admitting(TestStudio::Admission(admission)));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.gateMap().value("kind").toString(), kind);
  QElapsedTimer sinceDrop;
  sinceDrop.start();
  f.studio.dropAll();
  if (!reconnects) {
    QTRY_VERIFY(!s.ws());
    QTest::qWait(2500);  // past the reconnect that would have come
    QCOMPARE(f.studio.connections().size(), 1);
  } else {
    QTRY_COMPARE_WITH_TIMEOUT(f.studio.connections().size(), 2, kReconnectWaitMs);
    QVERIFY2(sinceDrop.elapsed() >= kNotBeforeMs, qPrintable(QString::number(sinceDrop.elapsed())));
    QTRY_VERIFY(f.studio.latest()->texts().size() > 0);
  }
  QCOMPARE(s.gateMap().value("kind").toString(), kind);
  QCOMPARE(s.state().kind, Session::State::connecting);
  s.leave();
}

void SessionReconnect::longDropEndsAtTheNextFailure_data() {
  QTest::addColumn<double>("since");  // seconds from the drop to the next failure
  QTest::addColumn<bool>("ends");
  QTest::newRow("29 s: tries on") << 29.0 << false;
  QTest::newRow("30 s: ended") << 30.0 << true;
}

// A failure 30 s or more after a live session dropped ends it, before any tick
// or the drop check could.
void SessionReconnect::longDropEndsAtTheNextFailure() {
  QFETCH(double, since);
  QFETCH(bool, ends);
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  f.studio.setStalled(true);
  f.studio.setRefusing(kRelay, true);
  f.studio.dropAll();
  QTRY_COMPARE(s.state().kind, Session::State::connecting);
  QCOMPARE(s.fails, 1);
  const auto socket = s.ws();
  QVERIFY(socket && s.dropAt);
  Clock::useVirtual(*s.dropAt + since);
  s.connectionLost(socket);  // the next failure's report, with no event in between
  if (ends) {
    QCOMPARE(s.state(), Session::State::failed(kStreamEnded));
    QVERIFY(!s.ws());
  } else {
    QCOMPARE(s.state().kind, Session::State::connecting);
    QCOMPARE(s.fails, 2);
  }
  Clock::useReal();
  s.leave();
}

// A relay that takes the connection and never answers the WebSocket handshake:
// once the handshake's time is up the attempt has failed, and the next one
// follows the reconnect rules (2 s later). This waits for the real limit.
void SessionReconnect::unansweredHandshakeIsAFailure() {
  QTcpServer silent;
  QVERIFY(silent.listen(kRelay, 0));
  QElapsedTimer clock;
  clock.start();
  QList<qint64> accepted;  // ms on `clock`
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* c = silent.nextPendingConnection()) {
      c->setParent(&silent);  // held open, never read
      accepted << clock.elapsed();
    }
  });
  SessionFixture f;
  const auto s = f.make();
  s->join(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), false);
  QTRY_COMPARE(accepted.size(), qsizetype(1));
  constexpr qint64 kLimitMs = qint64(WebSocketTask::kDefaultOpenTimeout * 1000);
  QTRY_COMPARE_WITH_TIMEOUT(accepted.size(), qsizetype(2), int(kLimitMs) + kReconnectWaitMs);
  QVERIFY2(accepted[1] - accepted[0] >= kLimitMs + kNotBeforeMs, qPrintable(QString::number(accepted[1] - accepted[0])));
  QCOMPARE(s->state().kind, Session::State::connecting);
  QCOMPARE(s->fails, 1);
  s->leave();
}

QTEST_MAIN(SessionReconnect)
#include "tst_session_reconnect.moc"
