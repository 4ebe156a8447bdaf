// The chat as the session keeps it: the studio's "chat", "typing", "react" and
// "people" messages in, the model's lines, typing line, bubbles and count out
// (also for wrong JSON types and hostile sizes), the listener's own lines,
// typing notices and reactions as the test studio receives them, what leaving
// and reconnecting empty, and runs of messages (also "hello"s) that come
// together through the socket.
#include "SessionFixture.h"

#include "TestStudio.h"
#include "platform/Clock.h"
#include "session/OutsideText.h"
#include "session/StudioMessage.h"
#include "media/StudioVideo.h"

#include <QtTest>

namespace {

// "who|text|mine" per line, and "|file=<address>|size=<n>" for a file line.
QStringList shown(const Session& s) {
  // The size is written only for file lines, and the address fully encoded, so the expected
  // strings can spell out each escape.
  QStringList out;
  for (const Session::Msg& m : s.messages()) {
    QString line = m.who + "|" + m.text + "|" + (m.mine ? "mine" : "theirs");
    if (m.file) line += "|file=" + m.file->toString(QUrl::FullyEncoded) + "|size=" + QString::number(m.size);
    out << line;
  }
  return out;
}

// Ends in a slash because the expected addresses add "file/..." straight to it.
const QString kBase = "http://127.0.0.1:9/s/CODE/";

}  // namespace

class SessionChatTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { Clock::useReal(); }
  void chatIn_data();
  void chatIn();
  void fileAddress_data();
  void fileAddress();
  void unreadFollowsOpenChat();
  void typingLine_data();
  void typingLine();
  void aLineEndsItsSendersTyping_data();
  void aLineEndsItsSendersTyping();
  void reactions_data();
  void reactions();
  void listenerCount_data();
  void listenerCount();
  void mySaidKeepsTheLast200();
  void capsKeepTheNewest();
  void typingKeepsTheNewestNames();
  void burstsThroughTheSocket();
  void helloRunThroughTheSocket_data();
  void helloRunThroughTheSocket();
  void delayedStepsRunOnTheirOwn();
  void aFallShowsOnlyOnceItHeld();
  void sentToTheStudio();
  void leavingEmpties();
};

// Each row: what the listener said first (sendChat), then the studio's texts in
// order; the lines shown afterwards and the unread count.
void SessionChatTest::chatIn_data() {
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<int>("unread");

  QTest::newRow("studio line") << QStringList{} << QStringList{R"({"type":"chat","from":"studio","text":"hi","name":"Mo"})"}
                               << QStringList{"Studio|hi|theirs"} << 1;
  QTest::newRow("a listener's line") << QStringList{} << QStringList{R"({"type":"chat","text":"hi","name":"Ann"})"}
                                     << QStringList{"Ann|hi|theirs"} << 1;
  QTest::newRow("no name") << QStringList{} << QStringList{R"({"type":"chat","text":"hi"})"}
                           << QStringList{"Listener|hi|theirs"} << 1;
  QTest::newRow("wrong types count as absent")
      << QStringList{} << QStringList{R"({"type":"chat","text":7,"name":["x"],"from":true,"past":"yes"})"}
      << QStringList{"Listener||theirs"} << 1;
  QTest::newRow("past into an empty chat") << QStringList{}
                                           << QStringList{R"({"type":"chat","past":true,"text":"old","name":"Bo"})"}
                                           << QStringList{"Bo|old|theirs"} << 1;
  QTest::newRow("past once the chat holds a line")
      << QStringList{} << QStringList{R"({"type":"chat","text":"new","name":"Bo"})",
                                      R"({"type":"chat","past":true,"text":"old","name":"Bo"})"}
      << QStringList{"Bo|new|theirs"} << 1;
  QTest::newRow("a replay into an empty chat shows every line in order")
      << QStringList{} << QStringList{R"({"type":"chat","past":true,"text":"one","name":"Bo"})",
                                      R"({"type":"chat","past":true,"text":"two","from":"studio"})",
                                      R"({"type":"chat","past":true,"text":"three","name":"Cy"})"}
      << QStringList{"Bo|one|theirs", "Studio|two|theirs", "Cy|three|theirs"} << 3;
  QTest::newRow("a replay after live lines is ignored whole")
      << QStringList{} << QStringList{R"({"type":"chat","past":true,"text":"one","name":"Bo"})",
                                      R"({"type":"chat","text":"now","name":"Bo"})",
                                      R"({"type":"chat","past":true,"text":"one","name":"Bo"})",
                                      R"({"type":"chat","past":true,"text":"two","name":"Bo"})"}
      << QStringList{"Bo|one|theirs", "Bo|now|theirs"} << 2;
  QTest::newRow("two echoes swallowed, a third equal line shown")
      << QStringList{"hey", "hey"}
      << QStringList{R"({"type":"chat","text":"hey","name":"Me"})", R"({"type":"chat","text":"hey","name":"Me"})",
                     R"({"type":"chat","text":"hey","name":"Cy"})"}
      << QStringList{"You|hey|mine", "You|hey|mine", "Cy|hey|theirs"} << 1;
  QTest::newRow("a studio line is never an echo")
      << QStringList{"hey"} << QStringList{R"({"type":"chat","from":"studio","text":"hey"})"}
      << QStringList{"You|hey|mine", "Studio|hey|theirs"} << 1;
  QTest::newRow("a line with a file key is never an echo")
      << QStringList{"a.pdf"} << QStringList{R"({"type":"chat","text":"a.pdf","name":"Cy","file":{"id":1,"size":3}})"}
      << QStringList{"You|a.pdf|mine", "Studio|a.pdf|theirs|file=" + kBase + "file/1/a.pdf|size=3"} << 1;
  QTest::newRow("replayed own line shows as the listener's")
      << QStringList{"earlier"} << QStringList{R"({"type":"chat","past":true,"text":"earlier","name":"Me"})"}
      << QStringList{"You|earlier|mine"} << 0;
  QTest::newRow("posted file") << QStringList{}
                               << QStringList{R"({"type":"chat","from":"studio","text":"mix.wav","file":{"id":"a7","size":1024}})"}
                               << QStringList{"Studio|mix.wav|theirs|file=" + kBase + "file/a7/mix.wav|size=1024"} << 1;
  QTest::newRow("reordering characters leave names and file names")
      << QStringList{}
      << QStringList{QString::fromUtf8(R"({"type":"chat","text":"hi \u202E","name":"\u202Enmi\u2066d\u2069a"})"),
                     QString::fromUtf8(R"({"type":"chat","from":"studio","text":"\u202Etxt.exe","file":{"id":"a"}})")}
      << QStringList{QString::fromUtf8("nmida|hi \u202E|theirs"),
                     "Studio|txt.exe|theirs|file=" + kBase + "file/a/%E2%80%AEtxt.exe|size=0"}
      << 2;
  QTest::newRow("file size of a wrong type") << QStringList{}
      << QStringList{R"({"type":"chat","from":"studio","text":"x","file":{"id":2,"size":"big"}})"}
      << QStringList{"Studio|x|theirs|file=" + kBase + "file/2/x|size=0"} << 1;
  QTest::newRow("file without an id") << QStringList{}
      << QStringList{R"({"type":"chat","from":"studio","text":"x","file":{}})"}
      << QStringList{"Studio|x|theirs|file=" + kBase + "file//x|size=0"} << 1;
  QTest::newRow("file that is not an object") << QStringList{}
      << QStringList{R"({"type":"chat","from":"studio","text":"x","file":5})"} << QStringList{"Studio|x|theirs"} << 1;
  const QString big(1 << 20, QChar('x'));
  QTest::newRow("a megabyte line, cut") << QStringList{} << QStringList{QString(R"({"type":"chat","text":"%1"})").arg(big)}
                                   << QStringList{"Listener|" + OutsideText::line(big) + "|theirs"} << 1;
  const QString longOwn(3 * OutsideText::kMaxLine, QChar('y'));
  QTest::newRow("a long own line's echo, cut on its way in, swallowed")
      << QStringList{longOwn} << QStringList{QString(R"({"type":"chat","text":"%1","name":"Me"})").arg(longOwn)}
      << QStringList{"You|" + longOwn + "|mine"} << 0;
  QTest::newRow("a file of a huge size") << QStringList{}
      << QStringList{R"({"type":"chat","from":"studio","text":"x","file":{"id":1e300,"size":9007199254740993}})"}
      << QStringList{"Studio|x|theirs|file=" + kBase + "file/1.0000000000000001e%2B300/x|size=9007199254740993"} << 1;
  QTest::newRow("not JSON") << QStringList{} << QStringList{"chat", R"({"type":"chat")", "[]"} << QStringList{} << 0;
}

void SessionChatTest::chatIn() {
  QFETCH(QStringList, said);
  QFETCH(QStringList, texts);
  QFETCH(QStringList, lines);
  QFETCH(int, unread);
  SessionFixture f;
  const auto s = f.make();
  s->base = QUrl(kBase);
  // The name is set before the lines are said, so that the rows with "Me" really carry the
  // listener's own name.
  s->setName("Me");
  for (const QString& t : said) s->sendChat(t);
  // Starts the count at zero after the listener's own lines, so the figure in the row comes from
  // the studio's texts alone.
  s->setUnread(0);
  for (const QString& t : texts) s->handle(t);
  QCOMPARE(shown(*s), lines);
  QCOMPARE(s->unread(), unread);
}

void SessionChatTest::fileAddress_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("address");
  QTest::newRow("plain") << kBase << "" << "3" << "a.pdf" << kBase + "file/3/a.pdf";
  // The query is taken over as it is: %20 stays %20 and is not escaped a second time.
  QTest::newRow("with the session query") << kBase << "m=AB%20C&x=1" << "3" << "a.pdf"
                                          << kBase + "file/3/a.pdf?m=AB%20C&x=1";
  // The slashes become %2F and the question mark %3F. Unescaped, the name would climb out of the
  // file's folder and its end would be read as a query.
  QTest::newRow("a name with folders stays one component") << kBase << "" << "3" << "a/../b?.pdf"
                                                           << kBase + "file/3/a%2F..%2Fb%3F.pdf";
  QTest::newRow("spaces and non-ASCII") << kBase << "" << "x y" << "Señor mix.wav"
                                        << kBase + "file/x%20y/Se%C3%B1or%20mix.wav";
  QTest::newRow("no base") << "" << "" << "3" << "a.pdf" << "";
}

void SessionChatTest::fileAddress() {
  QFETCH(QString, base);
  QFETCH(QString, query);
  QFETCH(QString, id);
  QFETCH(QString, name);
  QFETCH(QString, address);
  SessionFixture f;
  const auto s = f.make();
  if (!base.isEmpty()) s->base = QUrl(base);
  s->setQuery(query);
  StudioMessage::ChatFile file;
  file.id = id;
  const auto a = s->fileAddress(file, name);
  // No address is turned into a null string, which Qt compares as equal to the empty one in the
  // "no base" row.
  QCOMPARE(a ? a->toString(QUrl::FullyEncoded) : QString(), address);
}

void SessionChatTest::unreadFollowsOpenChat() {
  SessionFixture f;
  const auto s = f.make();
  s->handle(R"({"type":"chat","text":"one"})");
  // A reaction counts as unread just like a line, so the total is 2.
  s->handle(R"({"type":"react","e":"🔥"})");
  QCOMPARE(s->unread(), 2);
  s->setChatOpen(true);
  QCOMPARE(s->unread(), 0);
  s->handle(R"({"type":"chat","text":"two"})");
  s->handle(R"({"type":"react"})");
  QCOMPARE(s->unread(), 0);  // read as they come
  s->sendChat("mine");
  // Closing the chat must not bring back anything that came while it was open; the count starts
  // again from zero with the next line received.
  s->setChatOpen(false);
  s->sendChat("mine too");  // own lines are never unread
  QCOMPARE(s->unread(), 0);
  s->handle(R"({"type":"chat","text":"three"})");
  QCOMPARE(s->unread(), 1);
}

// Each row: typing notices "name@seconds" (a leading "studio:" marks the studio's),
// then the line at the end time, and the names kept after a prune then.
void SessionChatTest::typingLine_data() {
  QTest::addColumn<QStringList>("notices");
  QTest::addColumn<double>("at");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QStringList>("kept");
  QTest::newRow("one") << QStringList{"Ann@0"} << 1.0 << "Ann is typing" << QStringList{"Ann"};
  // Ann's notice came later but she is named first: the order is that of the names, not of
  // arrival.
  QTest::newRow("two in string order") << QStringList{"Ben@0", "Ann@0.5"} << 1.0 << "Ann and Ben are typing"
                                       << QStringList{"Ann", "Ben"};
  QTest::newRow("three give the count") << QStringList{"Ben@0", "Ann@0", "Cy@0"} << 1.0 << "3 people are typing"
                                        << QStringList{"Ann", "Ben", "Cy"};
  // At second 4 Ann's notice is exactly 4 s old and already counts as over; Ben's is 3 s old and
  // stays.
  QTest::newRow("4 s without news") << QStringList{"Ann@0", "Ben@1"} << 4.0 << "Ben is typing" << QStringList{"Ben"};
  // Counted from the first notice Ann would be 6 s old and gone; the second makes her 3 s old.
  QTest::newRow("a repeated notice renews") << QStringList{"Ann@0", "Ann@3"} << 6.0 << "Ann is typing"
                                            << QStringList{"Ann"};
  QTest::newRow("the listener's own notice") << QStringList{"Me@0"} << 1.0 << "" << QStringList{};
  // The filter for the listener's own notices goes by name, and the studio must not fall to it
  // even when it bears the same one.
  QTest::newRow("the studio, named like the listener") << QStringList{"studio:Me@0"} << 1.0 << "Studio is typing"
                                                       << QStringList{"Studio"};
  QTest::newRow("a nameless listener") << QStringList{"@0"} << 1.0 << "Listener is typing" << QStringList{"Listener"};
}

void SessionChatTest::typingLine() {
  QFETCH(QStringList, notices);
  QFETCH(double, at);
  QFETCH(QString, line);
  QFETCH(QStringList, kept);
  // The rows' seconds are offsets from this moment, on a stopped clock, so the ages are exact and
  // the test takes no real time.
  Clock::useVirtual(1000);
  SessionFixture f;
  const auto s = f.make();
  s->setName("Me");
  // Taken by value, because the "studio:" prefix of seven characters is cut off below.
  for (QString n : notices) {
    const bool studio = n.startsWith("studio:");
    if (studio) n = n.mid(7);
    const QString name = n.section('@', 0, 0);
    Clock::set(1000 + n.section('@', 1).toDouble());
    QJsonObject m{{"type", "typing"}};
    if (studio) m.insert("from", "studio");
    // An empty name is left out of the message altogether, which is the case of the nameless
    // listener.
    if (!name.isEmpty()) m.insert("name", studio ? "Me" : name);
    s->handle(QString::fromUtf8(QJsonDocument(m).toJson()));
  }
  Clock::set(1000 + at);
  // Asked before the prune on purpose: the line has to pass over names that are too old even while
  // they are still stored. The prune afterwards only clears them away.
  QCOMPARE(s->typingLine(), line);
  s->pruneTyping();
  QCOMPARE(s->typingNames().keys(), kept);
}

// Whoever sends a line has stopped typing: the typing line drops them at once,
// not only at the prune, and keeps everyone else.
void SessionChatTest::aLineEndsItsSendersTyping_data() {
  QTest::addColumn<QStringList>("typing");  // typing notices, in order
  QTest::addColumn<QString>("chat");
  QTest::addColumn<QString>("line");
  QTest::newRow("Ann types, then says something")
      << QStringList{R"({"type":"typing","name":"Ann"})"} << R"({"type":"chat","text":"hi","name":"Ann"})" << "";
  QTest::newRow("Ann and Ben type, Ann says something")
      << QStringList{R"({"type":"typing","name":"Ann"})", R"({"type":"typing","name":"Ben"})"}
      << R"({"type":"chat","text":"hi","name":"Ann"})" << "Ben is typing";
  QTest::newRow("the studio types, then says something")
      << QStringList{R"({"type":"typing","from":"studio"})"} << R"({"type":"chat","from":"studio","text":"hi"})" << "";
  QTest::newRow("a nameless listener types, then says something")
      << QStringList{R"({"type":"typing"})"} << R"({"type":"chat","text":"hi"})" << "";
  QTest::newRow("someone else's line keeps Ann")
      << QStringList{R"({"type":"typing","name":"Ann"})"} << R"({"type":"chat","text":"hi","name":"Ben"})"
      << "Ann is typing";
}

void SessionChatTest::aLineEndsItsSendersTyping() {
  QFETCH(QStringList, typing);
  QFETCH(QString, chat);
  QFETCH(QString, line);
  Clock::useVirtual(1000);
  SessionFixture f;
  const auto s = f.make();
  s->setName("Me");
  for (const QString& t : typing) s->handle(t);
  // Makes sure someone was typing to begin with; otherwise an empty line at the end would prove
  // nothing.
  QVERIFY(!s->typingLine().isEmpty());
  // One second is well under the 4 s after which a name lapses, so only the chat line can have
  // removed it.
  Clock::advance(1);
  s->handle(chat);
  QCOMPARE(s->typingLine(), line);
  QCOMPARE(s->messages().size(), 1);
}

void SessionChatTest::reactions_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("bubble");  // "emoji|name"
  QTest::newRow("named") << R"({"type":"react","e":"🔥","name":"Ann"})" << "Ann|🔥|theirs" << "🔥|Ann";
  // The two places treat a missing name differently: the chat line says Listener, the bubble stays
  // without one. The chat line also spells out what this sign asks for, while the bubble shows the
  // bare sign.
  QTest::newRow("play that again, unnamed") << R"({"type":"react","e":"🔁"})" << "Listener|🔁 Play that again|theirs"
                                            << "🔁|";
  QTest::newRow("stop") << R"({"type":"react","e":"🛑","name":"Bo"})" << "Bo|🛑 Stop|theirs" << "🛑|Bo";
  QTest::newRow("no emoji") << R"({"type":"react"})" << "Listener|👍|theirs" << "👍|";
  // An emoji or name of the wrong type is handled as missing, so the result equals that of the row
  // above.
  QTest::newRow("wrong types") << R"({"type":"react","e":1,"name":{}})" << "Listener|👍|theirs" << "👍|";
}

void SessionChatTest::reactions() {
  QFETCH(QString, text);
  QFETCH(QString, line);
  QFETCH(QString, bubble);
  SessionFixture f;
  const auto s = f.make();
  s->handle(text);
  QCOMPARE(shown(*s), QStringList{line});
  QCOMPARE(s->floats().size(), 1);
  // A copy, since the list changes below while its id is still needed.
  const Session::Float_ b = s->floats().first();
  QCOMPARE(b.e + "|" + b.name, bubble);
  QVERIFY(b.x >= 0.15 && b.x <= 0.85);
  // An equal reaction is not merged with the first. Each bubble has its own id, so that removing
  // one leaves its twin on the screen.
  s->handle(text);  // a second bubble of its own
  QCOMPARE(s->floats().size(), 2);
  QVERIFY(s->floats()[0].id != s->floats()[1].id);
  s->removeFloat(b.id);
  QCOMPARE(s->floats().size(), 1);
  QVERIFY(s->floats()[0].id != b.id);
}

// Each row: counts "count@seconds", the count shown at the end after the settle
// of every fall has run, and the session's start when "since" was given.
void SessionChatTest::listenerCount_data() {
  // The part after the @ shows the order for the reader; the test takes the count in front of it
  // and feeds the messages without pause.
  QTest::addColumn<QStringList>("counts");
  QTest::addColumn<int>("shownBeforeSettle");
  QTest::addColumn<int>("shownAfter");
  QTest::newRow("a rise shows at once") << QStringList{"2@0", "5@1"} << 5 << 5;
  QTest::newRow("a fall waits") << QStringList{"5@0", "3@1"} << 5 << 3;
  // The 3 is overtaken by the 4 before it could settle, so its late step must change nothing.
  QTest::newRow("5, 3, 4 never shows 3") << QStringList{"5@0", "3@1", "4@2"} << 5 << 4;
  // "x" stands for a message without a count. It means 0 and, being a fall from 3, waits like any
  // other.
  QTest::newRow("no count is 0") << QStringList{"3@0", "x@1"} << 3 << 0;
  QTest::newRow("negative counts as none") << QStringList{"2@0", "-4@1"} << 2 << 0;
  // Too large a number is held at the greatest int instead of wrapping around to a negative one.
  QTest::newRow("beyond an int") << QStringList{"1e15@0"} << std::numeric_limits<int>::max()
                                 << std::numeric_limits<int>::max();
  // 2.5 is not rounded to 2 or 3 but treated as no count, so it settles at 0.
  QTest::newRow("fraction is not an Int") << QStringList{"3@0", "2.5@1"} << 3 << 0;
}

void SessionChatTest::listenerCount() {
  QFETCH(QStringList, counts);
  QFETCH(int, shownBeforeSettle);
  QFETCH(int, shownAfter);
  SessionFixture f;
  const auto s = f.make();
  QList<int> seen;
  for (const QString& c : counts) {
    const QString count = c.section('@', 0, 0);
    s->handle(count == "x" ? QString(R"({"type":"people"})") : QString(R"({"type":"people","count":%1})").arg(count));
    // peopleSeen marks which message a later settle belongs to. Kept after each message and handed
    // back below, it lets the test run the delayed steps itself, without waiting.
    seen << s->peopleSeen;
  }
  QCOMPARE(s->listeners(), shownBeforeSettle);
  for (int c : seen) s->settleListeners(c);  // the 6 s steps, in order
  QCOMPARE(s->listeners(), shownAfter);
}

void SessionChatTest::mySaidKeepsTheLast200() {
  SessionFixture f;
  const auto s = f.make();
  // One more than the limit: "1" is pushed out and "2" becomes the oldest.
  for (int i = 1; i <= 201; ++i) s->sendChat(QString::number(i));
  QCOMPARE(s->mySaid.size(), 200);
  QCOMPARE(s->mySaid.first(), QString("2"));
  QCOMPARE(s->mySaid.last(), QString("201"));
  QCOMPARE(s->sentEchoes.size(), 201);  // no limit: each leaves with its echo
  // Blank text is not sent, so the chat stays at 201 lines.
  s->sendChat(" \n\t ");
  QCOMPARE(s->messages().size(), 201);
}

// However many lines and bubbles come, the chat keeps its newest 2,000 lines and
// the screen its newest 50 bubbles; each line enters as one new row (the rows
// already shown are neither rebuilt nor refreshed), the oldest leave as rows.
void SessionChatTest::capsKeepTheNewest() {
  SessionFixture f;
  const auto s = f.make();
  QAbstractItemModel* model = s->messagesModel();
  // Fails the test when a change reports other rows than it makes.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(model, &QAbstractItemModel::modelReset);
  QSignalSpy refreshed(model, &QAbstractItemModel::dataChanged);
  QSignalSpy changed(s.get(), &Session::messagesChanged);
  for (int i = 1; i <= 2003; ++i) s->handle(QString(R"({"type":"chat","text":"%1","name":"Bo"})").arg(i));
  s->sendChat("mine");
  s->handle(R"({"type":"react","e":"🔥","name":"Cy"})");
  QCOMPARE(s->messages().size(), 2000);
  QCOMPARE(model->rowCount(), 2000);
  QCOMPARE(s->messages().first().text, QString("6"));
  QCOMPARE(s->messages()[1997].text, QString("2003"));
  QCOMPARE(s->messages()[1998].text, QString("mine"));
  QCOMPARE(s->messages().last().text, QString("🔥"));
  QCOMPARE(inserted.size(), 2005);
  QCOMPARE(removed.size(), 5);
  QCOMPARE(reset.size(), 0);
  QCOMPARE(refreshed.size(), 0);
  QCOMPARE(changed.size(), 2005);  // every line notifies
  QCOMPARE(s->unread(), 2004);     // also for lines that have gone since

  // Lines that come together enter at once, each counting as unread.
  QList<StudioMessage::Chat> burst(3);
  for (int i = 0; i < 3; ++i) burst[i].text = QString("b%1").arg(i);
  s->chatReceived(burst);
  QCOMPARE(s->messages().size(), 2000);
  QCOMPARE(s->messages().first().text, QString("9"));
  QCOMPARE(s->messages().last().text, QString("b2"));
  QCOMPARE(removed.size(), 6);
  QCOMPARE(s->unread(), 2007);

  for (int i = 0; i < 60; ++i) s->handle(QString(R"({"type":"react","e":"%1"})").arg(i));
  QCOMPARE(s->floats().size(), 50);
  QCOMPARE(s->floats().last().e, QString("59"));
  QCOMPARE(s->floats().first().e, QString("10"));

  // Reactions that come in one batch (two runs with another message between them)
  // make only the bubbles the cap keeps (each row made is a delegate made and
  // destroyed), but every one has its line.
  QAbstractItemModel* floats = s->floatsModel();
  QAbstractItemModelTester floatsTester(floats, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy bubblesMade(floats, &QAbstractItemModel::rowsInserted);
  QList<StudioMessage::React> reactions(120);
  for (int i = 0; i < 120; ++i) reactions[i].e = QString("r%1").arg(i);
  s->reactReceived(reactions.first(100), 20);
  s->reactReceived(reactions.sliced(100));
  int made = 0;
  for (const QList<QVariant>& rows : bubblesMade) made += rows.at(2).toInt() - rows.at(1).toInt() + 1;
  QCOMPARE(made, 50);
  QCOMPARE(s->floats().size(), 50);
  QCOMPARE(s->floats().first().e, QString("r70"));
  QCOMPARE(s->floats().last().e, QString("r119"));
  QCOMPARE(s->messages().size(), 2000);
  QCOMPARE(s->messages()[1880].text, QString("r0"));
  QCOMPARE(s->messages().last().text, QString("r119"));
  QCOMPARE(s->unread(), 2007 + 60 + 120);
}

// A flood of names typing keeps the 200 newest; a known name renews in place.
void SessionChatTest::typingKeepsTheNewestNames() {
  Clock::useVirtual(1000);
  SessionFixture f;
  const auto s = f.make();
  for (int i = 0; i < 250; ++i) {
    // A small step gives each notice a time of its own, so it is clear which is older. All 250
    // take a quarter of a second, far from the 4 s limit, so a missing name was pushed out and did
    // not lapse.
    Clock::advance(0.001);
    s->handle(QString(R"({"type":"typing","name":"T%1"})").arg(i, 3, 10, QChar('0')));
    if (i == 100) s->handle(R"({"type":"typing","name":"T000"})");  // renewed: among the newer then
  }
  // Of 250 names 50 must go. T000 was renewed together with T100, so the oldest are T001 to T050,
  // and T051 is the first one kept.
  QCOMPARE(s->typingNames().size(), 200);
  QVERIFY(s->typingNames().contains("T000"));
  QVERIFY(!s->typingNames().contains("T050"));
  QVERIFY(s->typingNames().contains("T051"));
  QVERIFY(s->typingNames().contains("T249"));
  QCOMPARE(s->typingLine(), QString("200 people are typing"));
}

// Messages that come together through the socket are handled as one by one:
// counts 5, 3, 4 show 5 at once and end at 4 without ever showing 3, the newest
// start counts, every replayed line of a replay into an empty chat shows, and
// the newest of several "hello"s sets the state.
void SessionChatTest::burstsThroughTheSocket() {
  TestStudio studio;
  QVERIFY(studio.start());
  SessionFixture f;
  const auto s = f.make();
  s->join(studio.sessionLink(), false);
  QTRY_COMPARE(s->stateKind(), Session::Live);
  StudioConnection* c = studio.latest();
  QList<int> shownCounts;
  connect(s.get(), &Session::listenersChanged, this, [&] { shownCounts << s->listeners(); });
  c->send({{"type", "people"}, {"count", 5}, {"since", 100}});
  c->send({{"type", "people"}, {"count", 3}, {"since", 50}});
  c->send({{"type", "people"}, {"count", 4}});
  for (const char* line : {"one", "two", "three"}) c->send({{"type", "chat"}, {"past", true}, {"text", line}});
  QJsonObject hello = studio.hello(c);
  c->send(hello);
  hello.insert("talk", false);
  c->send(hello);
  QTRY_COMPARE(s->messages().size(), 3);
  QCOMPARE(s->messages().last().text, QString("three"));
  QTRY_VERIFY(!s->talkOK());
  QCOMPARE(s->listeners(), 5);
  QVERIFY(qAbs(*s->sessStart() - (Clock::now() - 50)) < 5);
  QTRY_COMPARE_WITH_TIMEOUT(s->listeners(), 4, 15000);
  QCOMPARE(shownCounts, (QList<int>{5, 4}));

  // The next connection of the same join replays the same history: taken once.
  studio.dropAll();
  QTRY_COMPARE(s->stateKind(), Session::Connecting);
  QTRY_COMPARE_WITH_TIMEOUT(s->stateKind(), Session::Live, 10000);
  StudioConnection* again = studio.latest();
  QVERIFY(again != c);
  for (const char* line : {"one", "two", "three"}) again->send({{"type", "chat"}, {"past", true}, {"text", line}});
  again->send({{"type", "chat"}, {"text", "now"}});
  QTRY_COMPARE(s->messages().last().text, QString("now"));
  QCOMPARE(s->messages().size(), 4);
}

void SessionChatTest::helloRunThroughTheSocket_data() {
  QTest::addColumn<QStringList>("hellos");
  QTest::addColumn<quint32>("myId");
  QTest::addColumn<QString>("abName");   // "" when no comparison runs
  QTest::addColumn<bool>("cameraOff");   // the studio's camera picture hidden
  QTest::addColumn<bool>("camOn");       // the listener's camera, on before the run
  QTest::newRow("fields left out keep the earlier values")
      << QStringList{R"({"type":"hello","talk":true,"you":7,"scam":false,"ab":{"ready":true,"client":true,"name":"Mix B","aname":"Mix A"}})",
                     R"({"type":"hello","talk":true})"}
      << 7u << "Mix B" << true << true;
  QTest::newRow("the newest given value wins")
      << QStringList{R"({"type":"hello","you":7,"scam":false,"ab":{"ready":true,"name":"old"}})",
                     R"({"type":"hello","you":9,"scam":true,"ab":{"ready":false}})"}
      << 9u << "" << false << true;
  QTest::newRow("a camera forbidden in between stays off")
      << QStringList{R"({"type":"hello","you":5,"cam":false})", R"({"type":"hello"})"} << 5u << "" << false << false;
  QTest::newRow("a flood") << QStringList(200, R"({"type":"hello","you":4})") << 4u << "" << false << true;
}

// "hello"s that come together through the socket leave the session as they would
// one by one, and each is answered as it would be alone.
void SessionChatTest::helloRunThroughTheSocket() {
  QFETCH(QStringList, hellos);
  QFETCH(quint32, myId);
  QFETCH(QString, abName);
  QFETCH(bool, cameraOff);
  QFETCH(bool, camOn);
  qputenv("CORVINTALE_CAMERA", "test:0");
  TestStudio studio;
  QVERIFY(studio.start());
  SessionFixture f;
  const auto s = f.make();
  s->setName("Ann");
  s->join(studio.sessionLink(), false);
  QTRY_COMPARE(s->stateKind(), Session::Live);
  s->setCam(true);
  QTRY_VERIFY(s->camOn());
  StudioConnection* c = studio.latest();
  const qsizetype before = c->received().size();
  const auto answers = [&] {
    QStringList types;
    for (qsizetype i = before; i < c->received().size(); ++i) {
      const QString type = c->received()[i].type();
      if (type == "client" || type == "name" || type == "format") types << type;
    }
    return types;
  };
  for (const QString& h : hellos) c->sendText(h);
  c->flush();
  QThread::msleep(300);  // the main thread busy while they arrive: one batch
  QStringList expected;
  for (qsizetype i = 0; i < hellos.size(); ++i) expected << "client" << "name" << "format";
  QTRY_COMPARE(answers(), expected);
  QCOMPARE(s->myId, myId);
  QCOMPARE(s->abOn(), !abName.isEmpty());
  QCOMPARE(s->abName(), abName);
  QCOMPARE(s->video()->cameraOff(), cameraOff);
  QCOMPARE(s->camOn(), camOn);
}

// The prune, the bubble's removal and the settle of a fall are scheduled by the
// messages themselves (4.1 s, 2.8 s and 6 s later).
void SessionChatTest::delayedStepsRunOnTheirOwn() {
  // No clock is stopped and no step is called by hand, unlike in the tests above: what disappears
  // here does so by the session's own timers.
  SessionFixture f;
  const auto s = f.make();
  s->handle(R"({"type":"people","count":5,"since":90})");
  QVERIFY(qAbs(*s->sessStart() - (Clock::now() - 90)) < 5);
  s->handle(R"({"type":"people","count":2})");
  s->handle(R"({"type":"typing","name":"Ann"})");
  s->handle(R"({"type":"react","e":"👏"})");
  QCOMPARE(s->listeners(), 5);
  QCOMPARE(s->floats().size(), 1);
  QCOMPARE(s->typingLine(), QString("Ann is typing"));
  // The waits follow the order of the steps, 2.8 s, 4.1 s and 6 s, with long limits so that a slow
  // machine does not fail them.
  QTRY_COMPARE_WITH_TIMEOUT(s->floats().size(), 0, 15000);
  QTRY_VERIFY_WITH_TIMEOUT(s->typingNames().isEmpty(), 15000);
  QTRY_COMPARE_WITH_TIMEOUT(s->listeners(), 2, 15000);
}

// A fall of the count shows only once it held for 6 s: a fall to 3 followed a
// second later by 4 never shows 3 on the way, and the 4 comes no sooner than
// (about) 6 s after it arrived.
void SessionChatTest::aFallShowsOnlyOnceItHeld() {
  SessionFixture f;
  const auto s = f.make();
  QList<int> shownCounts;
  QObject::connect(s.get(), &Session::listenersChanged, [&] { shownCounts << s->listeners(); });
  s->handle(R"({"type":"people","count":5})");
  s->handle(R"({"type":"people","count":3})");
  // Lets the fall to 3 wait for a second without settling before the 4 takes its place.
  QTest::qWait(1000);
  QCOMPARE(s->listeners(), 5);
  QElapsedTimer sinceFour;
  sinceFour.start();
  s->handle(R"({"type":"people","count":4})");
  QTRY_COMPARE_WITH_TIMEOUT(s->listeners(), 4, 15000);
  // The limit lies a second below the 6 s, which leaves room for a timer that fires a little
  // early.
  QVERIFY2(sinceFour.elapsed() >= 5000, qPrintable(QString("%1 ms").arg(sinceFour.elapsed())));
  // The final value alone would not tell whether 3 had appeared for a moment; the list of all
  // changes does.
  QCOMPARE(shownCounts, (QList<int>{5, 4}));
}

// The listener's lines, typing notices and reactions reach the studio; the rate
// limits hold (virtual time, so the gaps are exact).
void SessionChatTest::sentToTheStudio() {
  TestStudio studio(TestStudio::Options{.admission = TestStudio::Admission::none});
  QVERIFY(studio.start());
  // From here on time moves only through the advance() calls, so the gaps between keystrokes and
  // reactions are exactly those written below.
  Clock::useVirtual(5000);
  SessionFixture f;
  const auto s = f.make();
  s->setName("Ann");
  s->join(studio.sessionLink(), false);
  // Waits only for the connection to exist, not for the session to be live as the other tests with
  // a studio do.
  QTRY_VERIFY(studio.latest());
  StudioConnection* c = studio.latest();

  s->typingChanged("h");
  Clock::advance(1);
  s->typingChanged("he");      // within 2.5 s: nothing
  Clock::advance(1.6);
  s->typingChanged("hel");     // 2.6 s later: announced
  Clock::advance(0.1);
  s->typingChanged(" \t");     // blank: nothing
  s->sendChat("  hello \n");   // sent trimmed; the next keystroke announces again
  // Only 0.1 s after the last announcement, but the line sent in between has cleared the limit, so
  // this one goes out.
  s->typingChanged("x");
  s->react("🛑");
  Clock::advance(0.5);
  // Dropped entirely: neither sent, nor shown in the chat, nor counted as the reaction from which
  // the next gap is measured.
  s->react("🔥");              // 0.5 s later: nothing at all
  Clock::advance(0.2);
  s->react("👍");              // 0.7 s after the first
  // Serves as an end mark. One socket keeps the order, so once the second chat message is there,
  // everything sent before it has arrived too.
  s->sendChat("end");
  QTRY_COMPARE(c->texts("chat").size(), 2);

  QStringList sent;
  for (const QJsonObject& m : c->texts()) {
    // Only the three kinds under test are collected; other messages of the session are passed
    // over.
    const QString type = m.value("type").toString();
    if (type == "typing") sent << "typing:" + m.value("name").toString();
    if (type == "chat") sent << "chat:" + m.value("text").toString() + ":" + m.value("name").toString();
    if (type == "react") sent << "react:" + m.value("e").toString();
  }
  // Three typing notices from five keystroke calls and two reactions from three. The studio gets
  // the bare sign, while the listener's own chat below adds the word Stop.
  QCOMPARE(sent, (QStringList{"typing:Ann", "typing:Ann", "chat:hello:Ann", "typing:Ann", "react:🛑", "react:👍",
                              "chat:end:Ann"}));
  QCOMPARE(shown(*s), (QStringList{"You|hello|mine", "You|🛑 Stop|mine", "You|👍|mine", "You|end|mine"}));
}

// Leaving empties the chat, its typing line, bubbles and count, but not what the
// listener said; a reconnect within the join empties nothing.
void SessionChatTest::leavingEmpties() {
  TestStudio studio;
  QVERIFY(studio.start());
  SessionFixture f;
  const auto s = f.make();
  s->join(studio.sessionLink(), false);
  QTRY_COMPARE(s->stateKind(), Session::Live);
  s->sendChat("mine");
  s->handle(R"({"type":"chat","text":"theirs","name":"Bo"})");
  s->handle(R"({"type":"typing","name":"Cy"})");
  s->handle(R"({"type":"react","e":"🔥"})");
  s->handle(R"({"type":"people","count":4,"since":10})");
  // Leaves a delayed step pending, to see that it does no harm after the session is left.
  s->handle(R"({"type":"people","count":2})");  // a fall still settling

  studio.dropAll();  // the connection drops; the session reconnects
  // The drop must be noticed first; waiting for Live at once could succeed on the old connection.
  QTRY_COMPARE(s->stateKind(), Session::Connecting);
  QTRY_COMPARE_WITH_TIMEOUT(s->stateKind(), Session::Live, 10000);
  // The listener's line, Bo's line and the reaction's line. Two of them are unread, since the own
  // line does not count.
  QCOMPARE(s->messages().size(), 3);
  // The echo is still awaited after the reconnect; if it were forgotten, a late echo would show
  // the listener's line twice.
  QCOMPARE(s->sentEchoes, QStringList{"mine"});
  QCOMPARE(s->unread(), 2);
  QVERIFY(s->sessStart());

  s->leave();
  QVERIFY(s->messages().isEmpty());
  QVERIFY(s->floats().isEmpty());
  QVERIFY(s->typingNames().isEmpty());
  QVERIFY(s->sentEchoes.isEmpty());
  QCOMPARE(s->unread(), 0);
  QCOMPARE(s->listeners(), 0);
  QVERIFY(!s->sessStart());
  // What the listener said outlives the session, unlike the echoes still awaited, which belong to
  // the connection that is gone.
  QCOMPARE(s->mySaid, QStringList{"mine"});
  s->settleListeners(2);  // the fall's late step finds nothing to show
  QCOMPARE(s->listeners(), 0);
}

// A core application is enough: the chat's model and timers need an event loop but no window.
QTEST_GUILESS_MAIN(SessionChatTest)
#include "tst_session_chat.moc"
