// The teststudio program as a person (or the run script) starts it.
#include "StudioClient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Runs the teststudio program as a child process and judges it from outside, by its exit code, its
// standard output and what a StudioClient receives on the session socket. Tests that need a
// serving studio go through startStudio, which waits for the printed session link, and
// sessionSocket, which turns that link into a WebSocket address. Console commands travel through
// the child's standard input.
class TestTestStudioProgram : public QObject {
  Q_OBJECT

private slots:
  void helpListsTheFlags();
  void servesAndTakesCommands();
  void badFlagsAreRefused_data();
  void badFlagsAreRefused();
  void picturesOfferTheScreen_data();
  void picturesOfferTheScreen();
};

namespace {
struct Started {
  QString printed;  // up to the session link
  QString link;     // empty when it did not start
};
// Starts the program and reads its session link from what it prints.
Started startStudio(QProcess& p, const QStringList& args) {
  p.start(QStringLiteral(TESTSTUDIO_PATH), args);
  if (!p.waitForStarted(10000)) return {};
  Started s;
  // Output can arrive in pieces, so each poll appends the new part and searches the whole text; a
  // marker split over two reads is still found. On a timeout the caller gets what was printed,
  // with an empty link.
  if (!QTest::qWaitFor(
          [&] { return (s.printed += QString::fromUtf8(p.readAllStandardOutput())).contains("session link: "); }, 10000))
    return s;
  s.link = QRegularExpression(QStringLiteral("session link: (\\S+)")).match(s.printed).captured(1);
  return s;
}

// The session socket of that link, opened.
QUrl sessionSocket(const QString& link) {
  QUrl url(link + QStringLiteral("/ws3"));
  url.setScheme(QStringLiteral("ws"));
  return url;
}
}  // namespace

void TestTestStudioProgram::helpListsTheFlags() {
  QProcess p;
  p.start(QStringLiteral(TESTSTUDIO_PATH), {QStringLiteral("--help")});
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitCode(), 0);
  const QString help = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* flag : {"--port", "--name", "--code", "--second-address", "--admission", "--password",
                           "--meeting", "--salt", "--hello", "--signal", "--format", "--ping"})
    QVERIFY2(help.contains(QLatin1String(flag)), flag);
}

void TestTestStudioProgram::servesAndTakesCommands() {
  QProcess p;
  const auto [out, link] = startStudio(p, {"--second-address", "--signal", "none", "--ping", "0", "--name", "night shift"});
  const QRegularExpression listening(QStringLiteral("listening on (127\\.0\\.0\\.[12]):(\\d+)"));
  QStringList addresses;
  // Collects the addresses in printed order, since the comparison below also fixes that order.
  for (auto it = listening.globalMatch(out); it.hasNext();) addresses << it.next().captured(1);
  QCOMPARE(addresses, (QStringList{"127.0.0.1", "127.0.0.2"}));
  QVERIFY(link.startsWith("http://127.0.0.1:"));

  StudioClient client(sessionSocket(link));
  // The counts are exact, so one more text message sent unasked would upset this step and the
  // later ones.
  QTRY_COMPARE(client.texts.size(), qsizetype(2));
  QCOMPARE(client.texts[0].value("type"), QStringLiteral("hello"));
  QCOMPARE(client.texts[1].value("type"), QStringLiteral("people"));
  p.write("send {\"type\":\"chat\",\"text\":\"from the console\"}\n");
  QTRY_COMPARE(client.texts.size(), qsizetype(3));
  QCOMPARE(client.texts.last().value("text"), QStringLiteral("from the console"));
  p.write("drop\n");  // the connection vanishes, with whatever it still had to send
  QTRY_VERIFY(client.closed);
  p.kill();
  p.waitForFinished();
}

void TestTestStudioProgram::badFlagsAreRefused_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("admission") << QStringList{"--admission", "maybe"};
  QTest::newRow("signal") << QStringList{"--signal", "noise"};
  QTest::newRow("format") << QStringList{"--format", "mp3"};
  // Valid JSON, but an array and not an object, so successful parsing alone must not let it
  // through.
  QTest::newRow("hello") << QStringList{"--hello", "[1]"};
}

void TestTestStudioProgram::badFlagsAreRefused() {
  QFETCH(QStringList, args);
  QProcess p;
  p.start(QStringLiteral(TESTSTUDIO_PATH), args);
  // The program has to quit by itself: if it accepted the flag and went on serving, this wait
  // would time out.
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitCode(), 2);
}

// Asking for pictures offers the studio's screen, which the app needs before it
// opens a pictures socket; a "screen" of --hello's own stays.
void TestTestStudioProgram::picturesOfferTheScreen_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QJsonValue>("screen");
  QTest::newRow("no pictures asked") << QStringList{} << QJsonValue(false);
  QTest::newRow("--pictures") << QStringList{"--pictures", "2"} << QJsonValue(true);
  QTest::newRow("--hello says no") << QStringList{"--pictures", "2", "--hello", R"({"screen":false})"}
                                   << QJsonValue(false);
}

void TestTestStudioProgram::picturesOfferTheScreen() {
  QFETCH(QStringList, args);
  QFETCH(QJsonValue, screen);
  QProcess p;
  const QString link = startStudio(p, args + QStringList{"--signal", "none", "--ping", "0"}).link;
  QVERIFY(!link.isEmpty());
  StudioClient client(sessionSocket(link));
  QTRY_VERIFY(!client.texts.isEmpty());
  QCOMPARE(client.texts[0].value("type"), QStringLiteral("hello"));
  // The hello must say false outright; a missing "screen" reads as an undefined JSON value, which
  // does not equal false.
  QCOMPARE(client.texts[0].value("screen"), screen);
  // The studio serves until it is ended; waiting after the kill keeps QProcess from being
  // destroyed while its child still runs.
  p.kill();
  p.waitForFinished();
}

QTEST_GUILESS_MAIN(TestTestStudioProgram)
#include "tst_teststudio_program.moc"

