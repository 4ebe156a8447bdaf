// Handing a launch's link to the app already running: between two objects over a
// real local socket, and between two real app processes, the second of which gives
// its link to the first and ends.
#include "app/LinkHandover.h"

#include "TestStudio.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(std::optional<QString>)

class LinkHandoverTest : public QObject {
  Q_OBJECT

private slots:
  void handedLinks_data()
  {
    QTest::addColumn<std::optional<QString>>("link");
    QTest::newRow("session link") << std::optional<QString>("https://relay.palvorenix.live/s/AB12?m=xyz");
    QTest::newRow("scheme link with a name") << std::optional<QString>("palvorenix://Night%20Owl?qr=1");
    QTest::newRow("non-ASCII name") << std::optional<QString>(QString::fromUtf8("palvorenix://Caf\u00e9 M\u00fcller"));
    QTest::newRow("no link") << std::optional<QString>();
  }

  void handedLinks()
  {
    QFETCH(std::optional<QString>, link);
    QTemporaryDir dir;
    const QString name = dir.filePath("link");
    LinkHandover running(name);
    QVERIFY(running.listen());
    QSignalSpy launched(&running, &LinkHandover::launched);

    LinkHandover launch(name);
    bool taken = false;
    // The launch waits for the answer while the running side answers on this
    // thread's loop: run the launch on a thread of its own.
    std::thread t([&] { taken = launch.handToRunning(link); });
    QTRY_COMPARE(launched.size(), 1);
    t.join();
    QVERIFY(taken);
    const auto got = launched.first().first().value<std::optional<QString>>();
    QCOMPARE(got.has_value(), link.has_value());
    if (link)
      QCOMPARE(*got, *link);
  }

  void nobodyRunning()
  {
    QTemporaryDir dir;
    LinkHandover launch(dir.filePath("link"));
    QVERIFY(!launch.handToRunning(QStringLiteral("palvorenix://studio")));
  }

  // What arrives is outside input: a line too long is dropped unread, and the
  // sender is not told it was taken.
  void oversizedLineIsDropped()
  {
    QTemporaryDir dir;
    const QString name = dir.filePath("link");
    LinkHandover running(name);
    QVERIFY(running.listen());
    QSignalSpy launched(&running, &LinkHandover::launched);
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(1000));
    socket.write(QByteArray(LinkHandover::kMaxLinkBytes + 10, 'a'));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(socket.readAll(), QByteArray());
    QCOMPARE(launched.size(), 0);

    // A launch handing such a link learns it was not taken (so it does not end
    // as if the running app had opened it).
    LinkHandover launch(name);
    std::atomic<int> taken = -1;
    std::thread t([&] { taken = launch.handToRunning(QString(LinkHandover::kMaxLinkBytes + 10, 'a')); });
    QTRY_VERIFY(taken != -1);
    t.join();
    QCOMPARE(taken.load(), 0);
    QCOMPARE(launched.size(), 0);
  }

  // Only its own user reaches the socket; one left behind by an app that ended is
  // replaced, one in use is not.
  void listening_data()
  {
    QTest::addColumn<QString>("before");  // "nothing", "stale", "running"
    QTest::addColumn<bool>("listens");
    QTest::newRow("fresh") << "nothing" << true;
    QTest::newRow("left behind") << "stale" << true;
    QTest::newRow("another app runs") << "running" << false;
  }

  void listening()
  {
    QFETCH(QString, before);
    QFETCH(bool, listens);
    QTemporaryDir dir;
    const QString name = dir.filePath("link");
    std::unique_ptr<LinkHandover> other;
    if (before == QLatin1String("stale")) {
      QFile f(name);
      QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (before == QLatin1String("running")) {
      other = std::make_unique<LinkHandover>(name);
      QVERIFY(other->listen());
    }
    LinkHandover app(name);
    QCOMPARE(app.listen(), listens);
    if (listens)
      QCOMPARE(QFile::permissions(name) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
               QFile::Permissions());
  }

  // Two real app processes: the second launch, given a session link, hands it over
  // and ends at once; the first joins it and connects to the studio.
  void secondLaunchHandsOver()
  {
    TestStudio studio;
    QVERIFY(studio.start());
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QVERIFY(QDir().mkpath(home.filePath("run")));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(CORVINTALE_EXE), {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY(QFile::exists(home.filePath("run/corvintale.link")));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(CORVINTALE_EXE), {studio.sessionLink()});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QTRY_COMPARE(studio.connections().size(), 1);
    QCOMPARE(studio.latest()->path(), QStringLiteral("/s/TESTSESSION/ws3"));
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(5000));
  }
};

QTEST_GUILESS_MAIN(LinkHandoverTest)
#include "tst_link_handover.moc"
