// The test studio's own behaviour, seen from plain Qt clients on 127.0.0.1.
#include "StudioClient.h"
#include "TestStudio.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

namespace {

using Kind = StudioConnection::Kind;

// What one GET came to. The status stays 0 when no HTTP response arrived, because a missing
// attribute converts to 0.
struct HttpAnswer {
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  int status = 0;
  QByteArray body;
};

// Runs one GET to its end while spinning the event loop, so the studio in the test's own thread
// can answer meanwhile. A request that hits the transfer timeout is aborted, and it still emits
// finished.
HttpAnswer get(const QUrl& url, int timeoutMs = 5000) {
  // Created at the first call, once the test's application object exists, and then shared by every
  // later call.
  static QNetworkAccessManager nam;
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = nam.get(request);
  // The spy is in place before the event loop runs again, so it cannot miss the signal.
  QSignalSpy done(reply, &QNetworkReply::finished);
  // Waits five seconds longer than the transfer timeout, so the request's own limit ends it first:
  // 300 ms against 5300 ms in the silent test.
  done.wait(timeoutMs + 5000);
  // An aborted reply is closed, so its body is left empty instead of being read.
  HttpAnswer a{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
               reply->isOpen() ? reply->readAll() : QByteArray()};
  // The static manager is the reply's parent and would otherwise keep it until the program ends.
  reply->deleteLater();
  return a;
}

// Asks about a name at the listen root. The name is added as a query item, so a space as in
// "nobody here" is encoded on the wire.
QUrl lookUp(const TestStudio& studio, const QString& name) {
  QUrl url = studio.listenRoot();
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("status"), QStringLiteral("1"));
  q.addQueryItem(QStringLiteral("u"), name);
  url.setQuery(q);
  return url;
}

// Turns a session link into its socket URL: only the scheme, the path's end and the query change,
// so host and port stay those of the link. The address is an index into the studio's address list,
// 0 being the first.
QUrl sessionSocket(const TestStudio& studio, const QString& query, int address = 0) {
  QUrl url(studio.sessionLink(address) + QStringLiteral("/ws3"));
  url.setScheme(QStringLiteral("ws"));
  url.setQuery(query);
  return url;
}

}  // namespace

// Each test starts a studio of its own, so nothing recorded or scripted carries over to the next
// test or data row. Clients are declared after the studio and are therefore gone before it.
class TestTestStudio : public QObject {
  Q_OBJECT

private slots:
  void statusReplies_data();
  void statusReplies();
  void silentStatusNeverAnswers();
  void otherHttpIsNotFound();
  void sessionSocketIsRecorded();
  void admission_data();
  void admission();
  void waitingRoomLetsIn();
  void scriptedSendsAndCloses();
  void unknownSocketPathIsClosed();
  void twoAddressesAndRefusal();
  void dropEndsEveryConnection();
  void relayAndListenerCount_data();
  void relayAndListenerCount();
  void postedFiles();
  void uploads_data();
  void uploads();
};

void TestTestStudio::statusReplies_data() {
  QTest::addColumn<int>("answer");  // -1: the studio's own name, not scripted
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("expected");  // empty: not JSON
  // The link contains a port known only once the studio runs, so the row holds a marker that the
  // test replaces with the real object.
  QTest::newRow("own name is live with its link") << -1 << "studio" << QByteArray("live-link");
  // Any negative number scripts nothing; -2 marks a name that the studio has to judge by itself,
  // just like -1.
  QTest::newRow("unknown name is not live") << -2 << "nobody here" << QByteArray(R"({"live":false,"url":""})");
  QTest::newRow("scripted not live") << int(StatusService::Answer::notLive) << "gone"
                                     << QByteArray(R"({"live":false,"url":""})");
  QTest::newRow("live without url") << int(StatusService::Answer::liveWithoutUrl) << "half"
                                    << QByteArray(R"({"live":true})");
  QTest::newRow("live with another url") << int(StatusService::Answer::live) << "moved"
                                         << QByteArray(R"({"live":true,"url":"http://127.0.0.1:9/s/NEW"})");
  QTest::newRow("garbage") << int(StatusService::Answer::garbage) << "broken" << QByteArray();
}

// Each reply, even garbage, comes with status 200 and no network error, so a client can tell them
// apart only by the body.
void TestTestStudio::statusReplies() {
  QFETCH(int, answer);
  QFETCH(QString, name);
  QFETCH(QByteArray, expected);
  TestStudio studio;
  QVERIFY(studio.start());
  // The url is handed over with each scripted answer, but only the live one shows it in its reply.
  if (answer >= 0)
    studio.status().set(name, StatusService::Answer(answer), QStringLiteral("http://127.0.0.1:9/s/NEW"));
  const HttpAnswer a = get(lookUp(studio, name));
  QCOMPARE(a.error, QNetworkReply::NoError);
  QCOMPARE(a.status, 200);
  const QJsonDocument reply = QJsonDocument::fromJson(a.body);
  if (expected.isEmpty()) {
    // An empty body would fail to parse as well, so this makes sure that something was really
    // sent.
    QVERIFY(!a.body.isEmpty());
    QVERIFY(reply.isNull());
  } else if (expected == "live-link") {
    QCOMPARE(reply.object(), (QJsonObject{{"live", true}, {"url", studio.sessionLink()}}));
  } else {
    // Compared as objects, so key order and spacing in the body do not matter.
    QCOMPARE(reply.object(), QJsonDocument::fromJson(expected).object());
  }
  // The name is logged once and in its decoded form, whatever the answer was.
  QCOMPARE(studio.status().asked(), QStringList{name});
}

// The client gives up after 300 ms by aborting the request, hence the cancel error and a status
// that was never set. The question is still logged, as the studio did receive it.
void TestTestStudio::silentStatusNeverAnswers() {
  TestStudio studio;
  QVERIFY(studio.start());
  studio.status().set(QStringLiteral("mute"), StatusService::Answer::silent);
  constexpr int kGiveUpMs = 300;  // the client's own limit; the studio never answers
  const HttpAnswer a = get(lookUp(studio, QStringLiteral("mute")), kGiveUpMs);
  QCOMPARE(a.error, QNetworkReply::OperationCanceledError);
  QCOMPARE(a.status, 0);
  QCOMPARE(studio.status().asked(), QStringList{QStringLiteral("mute")});
}

// A status reply needs both the right path and the status item. The first request lacks the item,
// the second has it on another path, and neither may count as a question asked.
void TestTestStudio::otherHttpIsNotFound() {
  TestStudio studio;
  QVERIFY(studio.start());
  QUrl noStatus = studio.listenRoot();
  noStatus.setQuery(QStringLiteral("u=studio"));
  QCOMPARE(get(noStatus).status, 404);
  // Resolving an absolute path keeps the host and port of the root and replaces its path and
  // query.
  QCOMPARE(get(studio.listenRoot().resolved(QUrl(QStringLiteral("/elsewhere?status=1&u=studio")))).status, 404);
  QVERIFY(studio.status().asked().isEmpty());
}

void TestTestStudio::sessionSocketIsRecorded() {
  TestStudio studio;
  QVERIFY(studio.start());
  // Set up before the client exists, so the count covers the connection from its start.
  QSignalSpy opened(&studio, &TestStudio::connectionOpened);
  StudioClient client(sessionSocket(studio, QStringLiteral("m=abc&v=0F3A9C21-B&pk=feed")));
  // The hello shows that the studio has taken the connection in, so the checks on its side need no
  // further waiting.
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  QCOMPARE(opened.size(), 1);
  StudioConnection* c = studio.latest();
  QVERIFY(c);
  QCOMPARE(c->kind(), Kind::session);
  QCOMPARE(c->path(), QStringLiteral("/s/TESTSESSION/ws3"));
  QCOMPARE(c->query().queryItemValue(QStringLiteral("v")), QStringLiteral("0F3A9C21-B"));
  QCOMPARE(c->query().queryItemValue(QStringLiteral("pk")), QStringLiteral("feed"));
  QCOMPARE(c->query().queryItemValue(QStringLiteral("m")), QStringLiteral("abc"));
  QCOMPARE(c->localAddress(), QHostAddress(QHostAddress::LocalHost));
  QCOMPARE(client.texts[0], studio.hello(c));
  QCOMPARE(client.texts[0].value("you").toInt(), c->id());

  // A run of 0xd8 is not valid UTF-8, so this frame would not survive being handled as text.
  const QByteArray cam = QByteArray("VIDE") + QByteArray(100, '\xd8');
  client.send({{"type", "format"}, {"value", "s16"}});
  client.socket.sendBinaryMessage(cam);
  client.send({{"type", "name"}, {"name", " Ann "}});
  client.send({{"type", "format"}, {"value", "aac"}});
  // Text and binary messages share one list in order of arrival: four in all, with the binary one
  // second, at index 1.
  QTRY_COMPARE(c->received().size(), qsizetype(4));
  QVERIFY(c->received()[1].binary);
  QCOMPARE(c->binaries(), QList<QByteArray>{cam});
  // The name is recorded as it was sent, with the spaces around it.
  QCOMPARE(c->texts(QStringLiteral("name")), (QList<QJsonObject>{{{"type", "name"}, {"name", " Ann "}}}));
  QCOMPARE(c->texts().size(), 3);
  // Two format messages came in, s16 and then aac, and the later one counts.
  QCOMPARE(c->format(), QStringLiteral("aac"));
}

void TestTestStudio::admission_data() {
  QTest::addColumn<int>("admission");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QJsonObject>("first");  // the first message, "hello" compared by type only
  using A = TestStudio::Admission;
  // The query carries the salted hash of the password, not the password itself.
  const QString right = QStringLiteral("v=1&pk=") + AccessCheck::hash(AccessCheck::kDefaultSalt, "s3cret pass");
  QTest::newRow("hello") << int(A::hello) << "v=1" << QJsonObject{{"type", "hello"}};
  QTest::newRow("waiting") << int(A::waiting) << "v=1" << QJsonObject{{"type", "waiting"}};
  QTest::newRow("full") << int(A::full) << "v=1" << QJsonObject{{"type", "full"}};
  QTest::newRow("turned away") << int(A::turnedAway) << "v=1" << QJsonObject{{"type", "turnedaway"}};
  // The wrong flag tells a first request from a failed try: it is false when no pk came and true
  // when one came that does not match.
  QTest::newRow("password, none given") << int(A::password) << "v=1"
                                        << QJsonObject{{"type", "password"}, {"wrong", false}};
  QTest::newRow("password, wrong one") << int(A::password) << "v=1&pk=0123"
                                       << QJsonObject{{"type", "password"}, {"wrong", true}};
  // The right password under another salt gives another digest, so it counts as a wrong one.
  QTest::newRow("password, hash of another salt")
      << int(A::password) << "v=1&pk=" + AccessCheck::hash("otherxsalt:", "s3cret pass")
      << QJsonObject{{"type", "password"}, {"wrong", true}};
  QTest::newRow("password, right one") << int(A::password) << right << QJsonObject{{"type", "hello"}};
  // A meeting code is hashed in the same way as a password and opens the session just as well.
  QTest::newRow("meeting code's credential")
      << int(A::password) << "v=1&pk=" + AccessCheck::hash(AccessCheck::kDefaultSalt, "abc123")
      << QJsonObject{{"type", "hello"}};
}

// Password and meeting code are set for every row, so the rows without password admission also
// show that these settings do not change their first message.
void TestTestStudio::admission() {
  QFETCH(int, admission);
  QFETCH(QString, query);
  QFETCH(QJsonObject, first);
  TestStudio::Options o;
  o.admission = TestStudio::Admission(admission);
  o.password = QStringLiteral("s3cret pass");
  o.meetingCode = QStringLiteral("abc123");
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(sessionSocket(studio, query));
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  // A hello depends on the connection it is for, so it is compared with what the studio builds for
  // its latest one. The other messages are fixed and can stand in the table.
  if (first.value("type") == "hello")
    QCOMPARE(client.texts[0], studio.hello(studio.latest()));
  else
    QCOMPARE(client.texts[0], first);
  // Gives an unwanted second message 50 ms to turn up, such as a hello after a refusal.
  QTest::qWait(50);
  QCOMPARE(client.texts.size(), qsizetype(1));
}

// The hello follows on the same socket once the studio lets the client in; the client neither
// reconnects nor asks again.
void TestTestStudio::waitingRoomLetsIn() {
  TestStudio::Options o;
  o.admission = TestStudio::Admission::waiting;
  // These fields are laid over the default hello one by one and do not replace it as a whole.
  o.hello = {{"rate", 44100}, {"screen", true}, {"vconn", true}};
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(sessionSocket(studio, QStringLiteral("v=1")));
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  QCOMPARE(client.texts[0].value("type"), QStringLiteral("waiting"));
  studio.letIn(studio.latest());
  QTRY_COMPARE(client.texts.size(), qsizetype(2));
  const QJsonObject h = client.texts[1];
  QCOMPARE(h.value("type"), QStringLiteral("hello"));
  QCOMPARE(h.value("rate").toInt(), 44100);
  QCOMPARE(h.value("screen").toBool(), true);
  QCOMPARE(h.value("vconn").toBool(), true);
  QCOMPARE(h.value("aac").toBool(), true);  // a default the options left alone
}

void TestTestStudio::scriptedSendsAndCloses() {
  TestStudio::Options o;
  // With this admission the studio sends nothing by itself, so the client receives just the
  // scripted messages.
  o.admission = TestStudio::Admission::none;
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioClient client(sessionSocket(studio, QStringLiteral("v=1")));
  // No greeting tells the client that it is in, so the test waits for the studio's record instead.
  QTRY_VERIFY(studio.latest());
  StudioConnection* c = studio.latest();
  QSignalSpy closed(c, &StudioConnection::closed);
  c->send({{"type", "chat"}, {"text", "hi"}, {"from", "studio"}});
  c->sendText(QStringLiteral("not json"));
  // The length is given because the bytes contain zeros: without it the array would end after five
  // bytes instead of nine.
  c->sendBinary(QByteArray("PCAM\x05\0\0\0\0", 9));
  // One socket keeps its messages in order, so once the binary one, sent last, has arrived, both
  // texts are there too.
  QTRY_COMPARE(client.binaries.size(), qsizetype(1));
  QCOMPARE(client.texts.size(), qsizetype(2));
  QCOMPARE(client.texts[0].value("text"), QStringLiteral("hi"));
  // The client keeps text that is no JSON as an empty object, so it still counts as a message.
  QVERIFY(client.texts[1].isEmpty());
  QCOMPARE(client.binaries[0], QByteArray("PCAM\x05\0\0\0\0", 9));

  client.socket.close(QWebSocketProtocol::CloseCodeGoingAway);
  // The client's code travels in the close frame, and the studio's record stays readable after the
  // end: going away is 1001.
  QTRY_COMPARE(closed.size(), 1);
  QVERIFY(!c->isOpen());
  QCOMPARE(c->closeCode(), 1001);
}

// The refusal comes as a WebSocket close with code 1008, policy violation. No message is sent
// before it, and the studio keeps no record of the attempt.
void TestTestStudio::unknownSocketPathIsClosed() {
  TestStudio studio;
  QVERIFY(studio.start());
  QUrl url(studio.sessionLink() + QStringLiteral("/ws4"));
  url.setScheme(QStringLiteral("ws"));
  StudioClient client(url);
  QTRY_VERIFY(client.closed);
  QCOMPARE(int(client.socket.closeCode()), 1008);
  QVERIFY(client.texts.isEmpty());
  QVERIFY(studio.connections().isEmpty());
}

void TestTestStudio::twoAddressesAndRefusal() {
  // On Linux the entire 127 block loops back, so the second address needs no setup.
  const QHostAddress first(QHostAddress::LocalHost), second(QStringLiteral("127.0.0.2"));
  TestStudio::Options o;
  o.addresses = {first, second};
  TestStudio studio(o);
  QVERIFY(studio.start());
  QCOMPARE(studio.addresses(), (QList<QHostAddress>{first, second}));
  // Both addresses share one port, and the index given to sessionLink picks the host.
  QVERIFY(studio.sessionLink(1).startsWith(QStringLiteral("http://127.0.0.2:%1/").arg(studio.port())));

  studio.setRefusing(first, true);
  StudioClient refused(sessionSocket(studio, QStringLiteral("v=1"), 0));
  StudioClient answered(sessionSocket(studio, QStringLiteral("v=2"), 1));
  QTRY_COMPARE(answered.texts.size(), qsizetype(1));
  QTRY_VERIFY(refused.socket.state() == QAbstractSocket::UnconnectedState);
  QVERIFY(refused.texts.isEmpty());
  // Only the second client left a record; the refused one never became a connection.
  QCOMPARE(studio.connections().size(), 1);
  QCOMPARE(studio.latest()->localAddress(), second);

  studio.setRefusing(first, false);
  // Refusing is switched per address while the studio runs, so the first one serves again without
  // a restart.
  StudioClient again(sessionSocket(studio, QStringLiteral("v=3"), 0));
  QTRY_COMPARE(again.texts.size(), qsizetype(1));
  QCOMPARE(studio.latest()->localAddress(), first);
  QCOMPARE(studio.latest()->query().queryItemValue("v"), QStringLiteral("3"));
}

void TestTestStudio::dropEndsEveryConnection() {
  TestStudio studio;
  QVERIFY(studio.start());
  StudioClient a(sessionSocket(studio, QStringLiteral("v=1")));
  StudioClient b(sessionSocket(studio, QStringLiteral("v=2")));
  // Each client gets one text here, its hello, so a sum of two means that both are in.
  QTRY_COMPARE(a.texts.size() + b.texts.size(), qsizetype(2));
  studio.dropAll();
  QTRY_VERIFY(a.closed && b.closed);
  // A record that is still listed after the drop must show its connection as ended.
  for (StudioConnection* c : studio.connections()) QVERIFY(!c->isOpen());
}

void TestTestStudio::relayAndListenerCount_data() {
  QTest::addColumn<bool>("relay");
  QTest::newRow("relayed") << true;
  QTest::newRow("kept by the studio") << false;
}

// Follows two listeners through arriving, talking and leaving. The same messages are sent in both
// rows; only what Ben gets to hear differs.
void TestTestStudio::relayAndListenerCount() {
  QFETCH(bool, relay);
  TestStudio::Options o;
  o.sound.reset();
  o.people = true;
  o.relay = relay;
  TestStudio studio(o);
  QVERIFY(studio.start());
  // Reduces a client's messages to their types, so that order and number are checked in one
  // comparison.
  auto types = [](const StudioClient& c) {
    QStringList t;
    for (const QJsonObject& o : c.texts) t << o.value("type").toString();
    return t;
  };
  StudioClient ann(sessionSocket(studio, QStringLiteral("v=1")));
  QTRY_COMPARE(types(ann), (QStringList{"hello", "people"}));
  // Held by pointer so that Ben can leave in the middle of the test.
  auto* ben = new StudioClient(sessionSocket(studio, QStringLiteral("v=2")));
  QTRY_COMPARE(types(*ben), (QStringList{"hello", "people"}));
  // Ben's arrival is news for Ann as well: she first heard a count of 1 and now hears 2.
  QTRY_COMPARE(types(ann), (QStringList{"hello", "people", "people"}));
  QCOMPARE(ann.texts[1].value("count").toInt(), 1);
  QCOMPARE(ann.texts[2].value("count").toInt(), 2);
  // The time may stay the same or grow from one count to the next, but not go back.
  QVERIFY(ann.texts[2].value("since").toDouble() >= ann.texts[1].value("since").toDouble());

  // Of these four messages only the reaction and the chat are for others; name and format concern
  // the studio alone and are not relayed in either row.
  ann.send({{"type", "name"}, {"name", "Ann"}});
  ann.send({{"type", "react"}, {"e", "🔥"}});
  ann.send({{"type", "chat"}, {"text", "hi"}, {"name", "Ann B."}});
  ann.send({{"type", "format"}, {"value", "s16"}});
  // Ann came first, so she is at index 0. Once the studio has taken all four messages, the marker
  // below is sent after anything it relays.
  QTRY_COMPARE(studio.connections()[0]->received().size(), qsizetype(4));
  studio.broadcast({{"type", "marker"}});
  // Messages keep their order, so when the marker is there, whatever was relayed has arrived too.
  // This shows that nothing else came without waiting for some fixed time.
  QTRY_COMPARE(types(*ben).last(), QStringLiteral("marker"));
  if (relay) {
    QCOMPARE(types(*ben), (QStringList{"hello", "people", "react", "chat", "marker"}));
    // The reaction came without a name, so the studio adds the one Ann gave before. The chat
    // brought its own, "Ann B.", and keeps it.
    QCOMPARE(ben->texts[2], (QJsonObject{{"type", "react"}, {"e", "🔥"}, {"name", "Ann"}}));
    QCOMPARE(ben->texts[3], (QJsonObject{{"type", "chat"}, {"text", "hi"}, {"name", "Ann B."}}));
  } else {
    QCOMPARE(types(*ben), (QStringList{"hello", "people", "marker"}));
  }
  QCOMPARE(types(ann), (QStringList{"hello", "people", "people", "marker"}));  // not her own words

  delete ben;  // Ben leaves; Ann hears the new count
  QTRY_COMPARE(ann.texts.size(), qsizetype(5));
  // The time cannot be known beforehand and is taken from the message itself; the comparison still
  // covers the type, the count and the absence of other fields.
  QCOMPARE(ann.texts[4], (QJsonObject{{"type", "people"}, {"count", 1}, {"since", ann.texts[4].value("since")}}));
}

void TestTestStudio::postedFiles() {
  TestStudio studio;
  QVERIFY(studio.start());
  StudioClient client(sessionSocket(studio, QStringLiteral("v=1")));
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  const QByteArray data("mix notes, take 4\n");
  // The returned id is part of the file's address. The name has a space and a # on purpose: left
  // bare in a URL, the # would start the fragment and cut the path short.
  const int id = studio.postFile(QStringLiteral("mix notes #4.txt"), data);
  QTRY_COMPARE(client.texts.size(), qsizetype(2));
  QCOMPARE(client.texts[1], (QJsonObject{{"type", "chat"},
                                         {"from", "studio"},
                                         {"text", "mix notes #4.txt"},
                                         {"file", QJsonObject{{"id", id}, {"size", data.size()}}}}));
  // Served under the session base, the name percent-encoded as one path piece.
  const QString base = studio.sessionLink() + QStringLiteral("/file/%1/").arg(id);
  // The query plays no part in finding the file, so an extra m item does no harm.
  const HttpAnswer a = get(QUrl(base + QStringLiteral("mix%20notes%20%234.txt?m=abc")));
  QCOMPARE(a.status, 200);
  QCOMPARE(a.body, data);
  // Both parts of the address have to match: first the right id with another name, then the right
  // name with an id that was not given out.
  QCOMPARE(get(QUrl(base + QStringLiteral("other.txt"))).status, 404);
  QCOMPARE(get(QUrl(studio.sessionLink() + QStringLiteral("/file/99/mix%20notes%20%234.txt"))).status, 404);
}

void TestTestStudio::uploads_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<QList<QJsonObject>>("replies");
  constexpr qint64 kChunk = 49152;  // what the listener sends at most per message
  const QJsonObject ready{{"type", "file"}, {"ready", true}}, done{{"type", "file"}, {"done", true}};
  // The count is the total taken in so far, not the size of the last message.
  auto got = [](qint64 n) { return QJsonObject{{"type", "file"}, {"got", n}}; };
  // The size is 2 * 49152 + 1000 = 99304 bytes, sent as three messages and confirmed with 49152,
  // 98304 and 99304 before done.
  QTest::newRow("two whole chunks and a part")
      << 2 * kChunk + 1000 << QString()
      << QList<QJsonObject>{ready, got(kChunk), got(2 * kChunk), got(2 * kChunk + 1000), done};
  // With no bytes to wait for, done follows ready at once and no count is sent.
  QTest::newRow("empty file") << qint64(0) << QString() << QList<QJsonObject>{ready, done};
  // The error is the only reply: neither ready nor done comes with it.
  QTest::newRow("refused") << qint64(10) << QStringLiteral("No room for files")
                           << QList<QJsonObject>{{{"type", "file"}, {"error", "No room for files"}}};
}

void TestTestStudio::uploads() {
  QFETCH(qint64, size);
  QFETCH(QString, refusal);
  QFETCH(QList<QJsonObject>, replies);
  TestStudio::Options o;
  o.uploadRefusal = refusal;
  TestStudio studio(o);
  QVERIFY(studio.start());
  QUrl url(studio.sessionLink() + QStringLiteral("/ws3/up"));
  url.setScheme(QStringLiteral("ws"));
  url.setQuery(QStringLiteral("v=1"));
  StudioClient client(url);
  // The studio does not speak first on this socket, so there is no greeting to wait for.
  QTRY_VERIFY(client.socket.state() == QAbstractSocket::ConnectedState);
  client.send({{"type", "file"}, {"name", "take 3.wav"}, {"size", size}, {"who", "Ann"}});
  // The reply to the header decides whether any data may follow.
  QTRY_VERIFY(!client.texts.isEmpty());
  QByteArray file(size, Qt::Uninitialized);
  // A changing pattern, so that a byte lost or altered on the way shows in the comparison.
  for (qint64 i = 0; i < size; ++i) file[i] = char(i * 7);
  // A refusal has no ready field, which reads as false, so no data is sent. An empty file is ready
  // but the loop sends nothing.
  if (client.texts[0].value("ready").toBool())
    for (qint64 at = 0; at < size; at += 49152) client.socket.sendBinaryMessage(file.mid(at, 49152));
  QTRY_COMPARE(client.texts.size(), replies.size());
  QCOMPARE(client.texts, replies);
  // Uploads are a connection kind of their own, recorded with their query like session sockets.
  QCOMPARE(studio.latest(Kind::upload)->query().queryItemValue("v"), QStringLiteral("1"));
  if (refusal.isEmpty()) {
    QCOMPARE(studio.files().size(), 1);
    QCOMPARE(studio.files()[0].name, QStringLiteral("take 3.wav"));
    QCOMPARE(studio.files()[0].who, QStringLiteral("Ann"));
    QCOMPARE(studio.files()[0].data, file);
  } else {
    QVERIFY(studio.files().isEmpty());
  }
}

QTEST_GUILESS_MAIN(TestTestStudio)
#include "tst_teststudio.moc"
