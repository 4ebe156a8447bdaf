// The teststudio program as a person (or the run script) starts it.
#include "StudioClient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Each test runs the program as a child process and judges it by its output, its exit code and
// what a client receives. TESTSTUDIO_PATH has to be a string literal.
class TestTestStudioProgram : public QObject {
  Q_OBJECT

private slots:
  void helpListsTheFlags();
  void servesAndTakesCommands();
  void badFlagsAreRefused_data();
  void badFlagsAreRefused();
};

void TestTestStudioProgram::helpListsTheFlags() {
  QProcess p;
  p.start(QStringLiteral(TESTSTUDIO_PATH), {QStringLiteral("--help")});
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitCode(), 0);
  const QString help = QString::fromUtf8(p.readAllStandardOutput());
  // The flag is passed on as the failure message, so a failing run names the one missing from the
  // help.
  for (const char* flag : {"--port", "--name", "--code", "--second-address", "--admission", "--password",
                           "--meeting", "--salt", "--hello", "--signal", "--format", "--ping"})
    QVERIFY2(help.contains(QLatin1String(flag)), flag);
}

void TestTestStudioProgram::servesAndTakesCommands() {
  QProcess p;
  p.start(QStringLiteral(TESTSTUDIO_PATH),
          {"--second-address", "--signal", "none", "--ping", "0", "--name", "night shift"});
  QVERIFY(p.waitForStarted(10000));
  QString out;
  // Output arrives in pieces, so each try appends what has come since the last. Nothing is read
  // afterwards, which means that the listening lines have to come before the session link.
  QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(p.readAllStandardOutput())).contains("session link: "), 10000);
  const QRegularExpression listening(QStringLiteral("listening on (127\\.0\\.0\\.[12]):(\\d+)"));
  QStringList addresses;
  for (auto it = listening.globalMatch(out); it.hasNext();) addresses << it.next().captured(1);
  QCOMPARE(addresses, (QStringList{"127.0.0.1", "127.0.0.2"}));
  const QString link = QRegularExpression(QStringLiteral("session link: (\\S+)")).match(out).captured(1);
  QVERIFY(link.startsWith("http://127.0.0.1:"));

  QUrl url(link + QStringLiteral("/ws3"));
  url.setScheme(QStringLiteral("ws"));
  StudioClient client(url);
  // The program sends the listener count right after the hello, so two messages come before any
  // command.
  QTRY_COMPARE(client.texts.size(), qsizetype(2));
  QCOMPARE(client.texts[0].value("type"), QStringLiteral("hello"));
  QCOMPARE(client.texts[1].value("type"), QStringLiteral("people"));
  // Commands are read from standard input, one to a line, so the newline has to be there.
  p.write("send {\"type\":\"chat\",\"text\":\"from the console\"}\n");
  QTRY_COMPARE(client.texts.size(), qsizetype(3));
  QCOMPARE(client.texts.last().value("text"), QStringLiteral("from the console"));
  p.write("drop\n");  // the connection vanishes, with whatever it still had to send
  QTRY_VERIFY(client.closed);
  p.kill();
  // Waits for the killed child to end, because destroying a QProcess that still runs gives a
  // warning.
  p.waitForFinished();
}

// Each flag is a known one with a value it does not take; "[1]" is valid JSON but no object.
void TestTestStudioProgram::badFlagsAreRefused_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("admission") << QStringList{"--admission", "maybe"};
  QTest::newRow("signal") << QStringList{"--signal", "noise"};
  QTest::newRow("format") << QStringList{"--format", "mp3"};
  QTest::newRow("hello") << QStringList{"--hello", "[1]"};
}

void TestTestStudioProgram::badFlagsAreRefused() {
  QFETCH(QStringList, args);
  QProcess p;
  p.start(QStringLiteral(TESTSTUDIO_PATH), args);
  // A program that ignored the bad value would go on serving and fail this wait.
  QVERIFY(p.waitForFinished(10000));
  QCOMPARE(p.exitCode(), 2);
}

QTEST_GUILESS_MAIN(TestTestStudioProgram)
#include "tst_teststudio_program.moc"
