// The installed program from the outside: --help and --version answer, and an
// unknown option is refused, without a window or a hand-over, and `cmake --install` lays out a desktop app (program,
// desktop entry, icon, software-centre entry).
#include "app/LinkHandover.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QString>)

class CommandLineTest : public QObject {
  Q_OBJECT

private slots:
  // With no display to open, a launch that tried to start the app would fail;
  // one that reached the running app would show as a launch there.
  void answersAndEnds_data()
  {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("printed");  // what the output holds: standard output on 0, else standard error
    const QStringList usage{"Usage: "};
    const QStringList version{"corvintale " CORVINTALE_VERSION "\n"};
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage;
    QTest::newRow("--help with a link") << QStringList{"palvorenix://studio", "--help"} << 0 << QStringList{"[link]"};
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << usage;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version;
    QTest::newRow("-v with a link") << QStringList{"-v", "palvorenix://studio"} << 0 << version;
    // Qt's own options are the app's too: they pass as options, not as the link.
    QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "--style=Basic", "-reverse", "-v"} << 0
                                  << version;
    const QStringList refused{"Usage: ", "[link]"};
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << (QStringList{"'bogus'"} + refused);
    QTest::newRow("unknown option with a link") << QStringList{"palvorenix://studio", "-x"} << 2
                                                << (QStringList{"'x'"} + refused);
    QTest::newRow("Qt's option without its value") << QStringList{"-platform"} << 2
                                                   << (QStringList{"'-platform'"} + refused);
  }

  void answersAndEnds()
  {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QStringList, printed);
    QTemporaryDir run;
    LinkHandover running(QDir(run.path()).filePath(QStringLiteral("corvintale.link")));
    QVERIFY(running.listen());
    QSignalSpy launched(&running, &LinkHandover::launched);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", run.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess launch;
    launch.setProcessEnvironment(env);
    launch.start(QStringLiteral(CORVINTALE_EXE), arguments);
    QVERIFY(launch.waitForStarted());
    // The running app answers on this loop; give it the chance while waiting.
    QTRY_COMPARE_WITH_TIMEOUT(launch.state(), QProcess::NotRunning, 10000);
    QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(launch.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(launch.readAllStandardError());
    QVERIFY2(launch.exitCode() == code, qPrintable(out + err));
    for (const QString& p : printed)
      QVERIFY2((code == 0 ? out : err).contains(p), qPrintable(out + err));
    QCOMPARE(launched.size(), 0);
  }

  // The entry starts the installed program by its full path: the prefix's bin
  // folder need not be on PATH (a prefix under the home folder seldom is).
  void installsADesktopApp_data()
  {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("exec");
    QTest::newRow("/usr") << "/usr" << "Exec=/usr/bin/corvintale %u";
    QTest::newRow("a prefix with a space") << "/home/ana/my apps" << "Exec=\"/home/ana/my apps/bin/corvintale\" %u";
  }

  void installsADesktopApp()
  {
    QFETCH(QString, prefix);
    QFETCH(QString, exec);
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", root.path());
    QProcess install;
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", QStringLiteral(BUILD_DIR), "--prefix", prefix});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    const QDir usr(root.path() + prefix);

    QVERIFY(QFileInfo(usr.filePath("bin/corvintale")).isExecutable());

    const QString entry = read(usr.filePath("share/applications/corvintale.desktop"));
    const QStringList lines = entry.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(exec), qPrintable(entry));
    QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/palvorenix;")));
    const QString icon = value(lines, QStringLiteral("Icon="));
    QCOMPARE(icon, QStringLiteral("corvintale"));

    // The icon by that name in the theme every desktop falls back to, as a drawing.
    QSvgRenderer svg(usr.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon)));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox().width(), svg.viewBox().height());

    const QStringList metainfo = QDir(usr.filePath("share/metainfo")).entryList({"*.metainfo.xml"}, QDir::Files);
    QCOMPARE(metainfo.size(), 1);
    const QString path = usr.filePath("share/metainfo/" + metainfo.first());
    QXmlStreamReader xml(read(path));
    QString launchable;
    QStringList seen;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      seen << xml.name().toString();
      if (xml.name() == QLatin1String("launchable"))
        launchable = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(seen.first(), QStringLiteral("component"));
    for (const char* needed : {"id", "name", "summary", "description", "metadata_license"})
      QVERIFY2(seen.contains(QLatin1String(needed)), needed);
    QCOMPARE(launchable, QStringLiteral("corvintale.desktop"));

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("appstreamcli"), {"validate", "--no-net", path});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
  }

private:
  // A file that can't be opened reads as empty text, so the caller's content checks fail.
  static QString read(const QString& path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Returns the rest of the first line starting with the key: "Icon=corvintale" gives
  // "corvintale". The key carries its "=", so "Icon[de]=" doesn't match.
  static QString value(const QStringList& lines, const QString& key)
  {
    for (const QString& l : lines)
      if (l.startsWith(key))
        return l.mid(key.size());
    return {};
  }
};

// Runs on a QCoreApplication: the test needs an event loop for its listener and processes, but no
// display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
