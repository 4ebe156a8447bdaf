// The installed program from the outside: --help and --version answer without a
// window or a hand-over, and `cmake --install` lays out a desktop app (program,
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
    QTest::addColumn<QString>("printed");  // a line the output holds
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: ";
    QTest::newRow("-h") << QStringList{"-h"} << "Usage: ";
    // The usage text names the positional argument, so a help request that comes after a link
    // still has to print the full usage.
    QTest::newRow("--help with a link") << QStringList{"palvorenix://studio", "--help"} << "[link]";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << "Usage: ";
    // The literals join at compile time, and the closing newline pins the end of the version:
    // output that went on past it on the same line would not match.
    QTest::newRow("--version") << QStringList{"--version"} << "corvintale " CORVINTALE_VERSION "\n";
    QTest::newRow("-v with a link") << QStringList{"-v", "palvorenix://studio"} << "corvintale " CORVINTALE_VERSION "\n";
  }

  // Plays the running app by listening in a temporary folder, then launches the real program with
  // that folder as its runtime directory. Output, exit code and the count of launches received
  // together show that the program answered by itself.
  void answersAndEnds()
  {
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QTemporaryDir run;
    LinkHandover running(QDir(run.path()).filePath(QStringLiteral("corvintale.link")));
    QVERIFY(running.listen());
    QSignalSpy launched(&running, &LinkHandover::launched);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", run.path());
    // With xcb forced and both display variables removed, creating a GUI application ends the
    // process abnormally, which the exit checks below catch.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess launch;
    launch.setProcessEnvironment(env);
    launch.start(QStringLiteral(CORVINTALE_EXE), arguments);
    QVERIFY(launch.waitForStarted());
    // The running app answers on this loop; give it the chance while waiting.
    QTRY_COMPARE_WITH_TIMEOUT(launch.state(), QProcess::NotRunning, 10000);
    // Comes before the exit code, which means something only after a normal exit.
    QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launch.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(launch.readAllStandardOutput());
    QVERIFY2(out.contains(printed), qPrintable(out));
    QCOMPARE(launched.size(), 0);
  }

  // Installs the build tree into a temporary root, then follows the references between the
  // installed files: the desktop entry names the icon, and the metainfo names the desktop entry.
  void installsADesktopApp()
  {
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR is put in front of the prefix, so /usr/bin/corvintale lands in
    // <root>/usr/bin/corvintale and the machine's own /usr stays untouched.
    env.insert("DESTDIR", root.path());
    QProcess install;
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", QStringLiteral(BUILD_DIR), "--prefix", "/usr"});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    const QDir usr(root.filePath(QStringLiteral("usr")));

    QVERIFY(QFileInfo(usr.filePath("bin/corvintale")).isExecutable());

    const QString entry = read(usr.filePath("share/applications/corvintale.desktop"));
    // Entries are compared as whole lines, so even a trailing space makes one fail.
    const QStringList lines = entry.split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("Exec=corvintale %u")));
    QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/palvorenix;")));
    const QString icon = value(lines, QStringLiteral("Icon="));
    QCOMPARE(icon, QStringLiteral("corvintale"));

    // The icon by that name in the theme every desktop falls back to, as a drawing.
    QSvgRenderer svg(usr.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon)));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox().width(), svg.viewBox().height());

    const QStringList metainfo = QDir(usr.filePath("share/metainfo")).entryList({"*.metainfo.xml"}, QDir::Files);
    // Also guards first() below, which needs a non-empty list.
    QCOMPARE(metainfo.size(), 1);
    const QString path = usr.filePath("share/metainfo/" + metainfo.first());
    QXmlStreamReader xml(read(path));
    QString launchable;
    QStringList seen;
    // A parse error ends this loop too, so hasError() must be asked before the collected names are
    // relied on.
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      seen << xml.name().toString();
      if (xml.name() == QLatin1String("launchable"))
        launchable = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(seen.first(), QStringLiteral("component"));
    // Names were collected at every depth, so this proves presence, not position.
    for (const char* needed : {"id", "name", "summary", "description", "metadata_license"})
      QVERIFY2(seen.contains(QLatin1String(needed)), needed);
    QCOMPARE(launchable, QStringLiteral("corvintale.desktop"));

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    // A missing appstreamcli makes waitForFinished() return false, failing the test instead of
    // skipping it.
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
