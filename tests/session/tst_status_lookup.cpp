// The status look-up and what follows it, against the test studio over real HTTP
// and WebSockets on 127.0.0.1: every kind of answer, the credential a meeting code
// or a password brings to the socket, and late answers of earlier joins.
#include "platform/ReadSecret.h"
#include "SessionFixture.h"

#include "TestStudio.h"
#include "platform/WebSocketTask.h"
#include "session/AccessHash.h"

#include <QtTest>

using Answer = StatusService::Answer;

namespace {

const QString kUnreachable = "Couldn't reach Palvorenix. Check your internet connection.";
QString noLive(const QString& name) {
  return "No live session called \u201C" + name + "\u201D right now. Check the name, or ask the studio to start streaming.";
}

// A look-up not answered in full gives up this soon, so the silent studio is quick;
// the whole exchange counts, so a busy machine's slow answer must still fit.
constexpr double kShortLookup = 2.0;

// The studio admits no one unless told: these tests stop at the connection, and a
// "hello" would start playback on the shared sound device.
TestStudio::Options silentStudio() {
  TestStudio::Options o;
  o.admission = TestStudio::Admission::none;
  return o;
}

struct StudioFixture : SessionFixture {
  TestStudio studio;
  explicit StudioFixture(TestStudio::Options options = silentStudio()) : studio(std::move(options)) {
    QVERIFY(studio.start());
    endpoints.statusRoot = studio.listenRoot();
    endpoints.lookupTimeout = kShortLookup;
  }
};

}  // namespace

class StatusLookupTest : public QObject {
  Q_OBJECT

private slots:
  void answers_data();
  void answers();
  void nameTravelsAsOneValue_data();
  void nameTravelsAsOneValue();
  void meetingCodeBecomesCredential();
  void submitPasswordReconnects_data();
  void submitPasswordReconnects();
  void lateAnswerOfEarlierJoinIsDropped();
  void relookupEnds_data();
  void relookupEnds();
  void relookupFollowsNewSession();
  void relookupOnlyForTheReconnectItAskedFor_data();
  void relookupOnlyForTheReconnectItAskedFor();
};

void StatusLookupTest::answers_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("withUrl");
  QTest::addColumn<bool>("serverUp");
  QTest::addColumn<QString>("sentence");  // empty: the session opens

  QTest::newRow("live") << int(Answer::live) << true << true << "";
  QTest::newRow("not live") << int(Answer::notLive) << false << true << noLive("night owl");
  QTest::newRow("live with empty url") << int(Answer::live) << false << true << noLive("night owl");
  QTest::newRow("live without url") << int(Answer::liveWithoutUrl) << false << true << kUnreachable;
  QTest::newRow("garbage") << int(Answer::garbage) << false << true << kUnreachable;
  QTest::newRow("no answer") << int(Answer::silent) << false << true << kUnreachable;
  // A valid reply behind far more than a status reply holds, or one that never ends.
  QTest::newRow("huge") << int(Answer::huge) << true << true << kUnreachable;
  QTest::newRow("endless") << int(Answer::endless) << false << true << kUnreachable;
  QTest::newRow("no server") << int(Answer::live) << true << false << kUnreachable;
}

void StatusLookupTest::answers() {
  QFETCH(int, answer);
  QFETCH(bool, withUrl);
  QFETCH(bool, serverUp);
  QFETCH(QString, sentence);
  StudioFixture f;
  f.studio.status().set("night owl", Answer(answer), withUrl ? f.studio.sessionLink() : QString());
  if (!serverUp) f.endpoints.statusRoot = QUrl("http://127.0.0.1:9/");
  const auto s = f.make();
  s->join("Night Owl", false);
  QCOMPARE(s->state().kind, Session::State::finding);

  if (!sentence.isEmpty()) {
    QTRY_COMPARE(s->state().sentence, sentence);
    QCOMPARE(s->state().kind, Session::State::error);
    QVERIFY(!s->ws());
    return;
  }
  QTRY_COMPARE(s->state().kind, Session::State::connecting);
  QCOMPARE(s->base->toString(), f.studio.sessionLink() + "/");
  QTRY_VERIFY(f.studio.latest());
  StudioConnection* c = f.studio.latest();
  QCOMPARE(c->path(), "/s/" + f.studio.options().code + "/ws3");
  QCOMPARE(c->query().queryItemValue("v"), s->mainV);
  QVERIFY(!c->query().hasQueryItem("pk"));
  QTRY_COMPARE(c->format(), QString("s24"));  // the socket's first message
  QCOMPARE(f.studio.status().asked(), QStringList{"night owl"});
}

void StatusLookupTest::nameTravelsAsOneValue_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("asked");
  QTest::newRow("blank") << "My Studio" << "my studio";
  QTest::newRow("query characters") << "owl&status=2#x" << "owl&status=2#x";
  QTest::newRow("percent and plus") << "50%+off" << "50%+off";
  QTest::newRow("non-ASCII") << "Café Ünder" << "café ünder";
}

void StatusLookupTest::nameTravelsAsOneValue() {
  QFETCH(QString, text);
  QFETCH(QString, asked);
  StudioFixture f;
  const auto s = f.make();
  s->join(text, false);
  QTRY_COMPARE(s->state().kind, Session::State::error);
  QCOMPARE(f.studio.status().asked(), QStringList{asked});
  QCOMPARE(s->state().sentence, noLive(asked));
}

void StatusLookupTest::meetingCodeBecomesCredential() {
  TestStudio::Options o;
  o.name = "owl";
  o.admission = TestStudio::Admission::password;
  o.password = "abcdef12";  // the meeting code admits
  StudioFixture f(o);
  const auto s = f.make();
  s->join("owl?m=ABCDEF12", false);
  QTRY_VERIFY(f.studio.latest());
  const QString hash = AccessCheck::hash(AccessCheck::kDefaultSalt, "abcdef12");
  QCOMPARE(s->accessHash("abcdef12"), hash);
  QCOMPARE(f.studio.latest()->query().queryItemValue("pk"), hash);
  QCOMPARE(s->meetingCode(), QString("abcdef12"));
  // Kept for that base, never in the clear settings file.
  QCOMPARE(readSecret(*f.secrets, "pk:" + f.studio.sessionLink() + "/"), std::optional<QString>(hash));
  QFile file(f.settingsFile);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(!file.readAll().contains(hash.toLatin1()));

  // A later run (a new secret store, nothing in memory) joining the same session
  // by its link carries the credential again.
  const auto secrets = std::make_shared<SecretStore>(f.secretService);
  Session later(f.endpoints, std::make_shared<Settings>(f.settingsFile), secrets);
  later.join(f.studio.sessionLink(), false);
  QTRY_COMPARE(f.studio.connections().size(), 2);
  QCOMPARE(f.studio.latest()->query().queryItemValue("pk"), hash);
}

void StatusLookupTest::submitPasswordReconnects_data() {
  QTest::addColumn<QString>("password");
  QTest::newRow("typed") << "Se same ";
  QTest::newRow("empty") << "";
}

void StatusLookupTest::submitPasswordReconnects() {
  QFETCH(QString, password);
  TestStudio::Options o;
  o.admission = TestStudio::Admission::password;
  o.password = password;
  StudioFixture f(o);
  const auto s = f.make();
  s->join(f.studio.sessionLink(), false);
  QTRY_COMPARE(f.studio.connections().size(), 1);
  StudioConnection* first = f.studio.latest();
  QVERIFY(!first->query().hasQueryItem("pk"));
  s->setGate(Session::Gate{Session::Gate::password, false});

  s->submitPassword(password);
  QVERIFY(!s->gate());
  QCOMPARE(s->state().kind, Session::State::connecting);
  QTRY_COMPARE(f.studio.connections().size(), 2);
  QCOMPARE(f.studio.latest()->query().queryItemValue("pk"), AccessCheck::hash(AccessCheck::kDefaultSalt, password));
  QTRY_VERIFY(!first->isOpen());
  QCOMPARE(first->closeCode(), 1001);
}

void StatusLookupTest::lateAnswerOfEarlierJoinIsDropped() {
  StudioFixture f;
  f.studio.status().set("slow", Answer::silent);
  const auto s = f.make();
  s->join("slow", false);
  s->join(f.studio.sessionLink(), false);  // a later join, running before the answer
  QCOMPARE(s->state().kind, Session::State::connecting);

  // A second session asks the same silent studio later; once its look-up has failed,
  // the first session's (asked earlier, with the same wait) has been delivered too.
  const auto probe = f.make();
  probe->join("slow", false);
  QTRY_COMPARE(probe->state().sentence, kUnreachable);
  QTRY_COMPARE(f.studio.status().asked().size(), 2);
  QCOMPARE(s->state().kind, Session::State::connecting);
  QCOMPARE(s->base->toString(), f.studio.sessionLink() + "/");
}


namespace {
// A session joined by name that now reconnects, as the tick finds it before it
// asks the studio's status again.
void reconnectByName(StudioFixture& f, Session& s, bool everLive) {
  f.studio.status().set("owl", Answer::live, f.studio.sessionLink());
  s.join("owl", false);
  QTRY_COMPARE(s.state().kind, Session::State::connecting);
  s.setEverLive(everLive);
}
}  // namespace

void StatusLookupTest::relookupEnds_data() {
  QTest::addColumn<bool>("everLive");
  QTest::addColumn<QString>("sentence");
  QTest::newRow("was live") << true << "The stream has ended.";
  QTest::newRow("never live") << false << "This session isn't live right now.";
}

// The studio stopped streaming while the session reconnected: it ends.
void StatusLookupTest::relookupEnds() {
  QFETCH(bool, everLive);
  QFETCH(QString, sentence);
  TestStudio::Options o = silentStudio();
  o.name = "owl";
  StudioFixture f(o);
  const auto s = f.make();
  reconnectByName(f, *s, everLive);
  if (QTest::currentTestFailed()) return;
  f.studio.status().set("owl", Answer::notLive, QString());
  s->lookupStatus();
  QTRY_COMPARE(s->state().kind, Session::State::error);
  QCOMPARE(s->state().sentence, sentence);
  QVERIFY(!s->ws());
}

// The studio streams under a new session link: the session moves there; the same
// link again changes nothing.
void StatusLookupTest::relookupFollowsNewSession() {
  TestStudio::Options o = silentStudio();
  o.name = "owl";
  StudioFixture f(o);
  const auto s = f.make();
  reconnectByName(f, *s, true);
  if (QTest::currentTestFailed()) return;
  QTRY_COMPARE(f.studio.connections().size(), 1);

  s->lookupStatus();  // still the same session
  QTRY_COMPARE(f.studio.status().asked().size(), 2);
  QTest::qWait(200);
  QCOMPARE(f.studio.connections().size(), 1);

  const QString moved = f.studio.sessionLink().replace(o.code, "MOVEDSESSION");
  f.studio.status().set("owl", Answer::live, moved);
  s->lookupStatus();
  QTRY_COMPARE(s->base->toString(), moved + "/");
  QTRY_COMPARE(f.studio.connections().size(), 2);
  QCOMPARE(f.studio.latest()->path(), QString("/s/MOVEDSESSION/ws3"));
  QCOMPARE(s->state().kind, Session::State::connecting);
}

void StatusLookupTest::relookupOnlyForTheReconnectItAskedFor_data() {
  QTest::addColumn<bool>("moved");    // the answer names a new session, else "not live"
  QTest::addColumn<QString>("since");  // what happened while the answer was on its way
  for (bool moved : {false, true}) {
    const char* answer = moved ? "new session" : "not live";
    QTest::addRow("%s, nothing since: acts", answer) << moved << "";
    QTest::addRow("%s, live again since: ignored", answer) << moved << "live";
    QTest::addRow("%s, another base since: ignored", answer) << moved << "base";
  }
}

// The answer to a re-lookup acts only while the session still reconnects to the
// base it asked about: back live, or moved on to another session, it changes
// nothing.
void StatusLookupTest::relookupOnlyForTheReconnectItAskedFor() {
  QFETCH(bool, moved);
  QFETCH(QString, since);
  TestStudio::Options o = silentStudio();
  o.name = "owl";
  StudioFixture f(o);
  const auto s = f.make();
  reconnectByName(f, *s, true);
  if (QTest::currentTestFailed()) return;
  QTRY_COMPARE(f.studio.connections().size(), 1);
  const QString movedLink = f.studio.sessionLink().replace(o.code, "MOVEDSESSION");
  f.studio.status().set("owl", moved ? Answer::live : Answer::notLive, moved ? movedLink : QString());
  const QString otherBase = f.studio.sessionLink().replace(o.code, "OTHERSESSION") + "/";

  s->lookupStatus();  // the answer comes over HTTP, after these changes
  if (since == "live") s->setState({Session::State::live});
  if (since == "base") s->base = QUrl(otherBase);
  QTRY_COMPARE(f.studio.status().asked().size(), 2);
  QTest::qWait(300);  // the answer reaches the main thread

  const bool acts = since.isEmpty();
  if (acts && !moved) {
    QCOMPARE(s->state().sentence, QString("The stream has ended."));
    return;
  }
  if (acts) {
    QTRY_COMPARE(f.studio.connections().size(), 2);
    QCOMPARE(s->base->toString(), movedLink + "/");
    return;
  }
  QCOMPARE(s->state().kind, since == "live" ? Session::State::live : Session::State::connecting);
  QCOMPARE(s->base->toString(), since == "base" ? otherBase : f.studio.sessionLink() + "/");
  QCOMPARE(f.studio.connections().size(), 1);
}

QTEST_GUILESS_MAIN(StatusLookupTest)
#include "tst_status_lookup.moc"
