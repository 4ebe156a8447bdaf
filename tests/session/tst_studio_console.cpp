// The teststudio console's commands, each seen from a plain client.
#include "StudioClient.h"
#include "StudioConsole.h"
#include "TestStudio.h"

#include <QtTest>

// Runs one console command per data row against a studio that holds its client in the waiting
// state, then checks what that client receives. A marker message sent after the command bounds the
// wait: a command that sends nothing is proved by the marker coming next, without a timed pause.
// Rows that end the connection wait for the close instead.
class TestStudioConsole : public QObject {
  Q_OBJECT

private slots:
  void commands_data();
  void commands();
};

void TestStudioConsole::commands_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("firstTypeAfter");  // the next text the client gets; empty: none
  QTest::addColumn<bool>("closed");
  // 0 leaves the close code unchecked, as in the drop row.
  QTest::addColumn<int>("closeCode");
  QTest::newRow("letin") << "letin" << "hello" << false << 0;
  QTest::newRow("send") << R"(send {"type":"chat","text":"hi"})" << "chat" << false << 0;
  QTest::newRow("send without json") << "send hi" << "" << false << 0;
  QTest::newRow("drop") << "drop" << "" << true << 0;
  QTest::newRow("close with a code") << "close 4002" << "" << true << 4002;
  QTest::newRow("unknown") << "dance" << "" << false << 0;
}

void TestStudioConsole::commands() {
  QFETCH(QString, command);
  QFETCH(QString, firstTypeAfter);
  QFETCH(bool, closed);
  QFETCH(int, closeCode);
  TestStudio::Options o;
  o.admission = TestStudio::Admission::waiting;
  o.sound.reset();
  TestStudio studio(o);
  QVERIFY(studio.start());
  StudioConsole console(studio);
  QUrl url(studio.sessionLink() + QStringLiteral("/ws3"));
  url.setScheme(QStringLiteral("ws"));
  StudioClient client(url);
  QTRY_COMPARE(client.texts.size(), qsizetype(1));
  QCOMPARE(client.texts[0].value("type"), QStringLiteral("waiting"));

  // Unknown and malformed commands must give a reply too, not just the ones that act.
  QVERIFY(!console.run(command).isEmpty());
  console.run(R"(send {"type":"marker"})");  // whatever the command sent comes before this
  if (closed) {
    QTRY_VERIFY(client.closed);
    if (closeCode) QCOMPARE(int(client.socket.closeCode()), closeCode);
    return;
  }
  QTRY_COMPARE(client.texts.last().value("type"), QStringLiteral("marker"));
  // Index 0 is the waiting message, so index 1 is the first text after the command: "hello" for
  // letin, the marker itself for dance.
  const QString next = client.texts[1].value("type").toString();
  QCOMPARE(next, firstTypeAfter.isEmpty() ? QStringLiteral("marker") : firstTypeAfter);
}

QTEST_GUILESS_MAIN(TestStudioConsole)
#include "tst_studio_console.moc"
