// The application over a real session and a test studio on 127.0.0.1, with its
// window: links opened from outside, Escape, the full-screen command and the
// desktop's minimum window size. Run once per form. The camera is the test
// pattern, whose start takes a moment as a real camera's does.
#include "app/CorvintaleApp.h"
#include "media/MyCamera.h"
#include "platform/Form.h"
#include "platform/NowPlaying.h"
#include "platform/Settings.h"
#include "session/SessionFixture.h"

#include "CameraFrame.h"
#include "TestStudio.h"
#include "platform/TestPatternCamera.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

using Kind = SessionState::Kind;
Q_DECLARE_METATYPE(std::optional<QString>)

class AppTest : public QObject {
  Q_OBJECT

public:
  AppTest(CorvintaleApp& app, SessionFixture& fixture) : app_(app), fixture_(fixture) {}

private slots:
  void initTestCase()
  {
    QVERIFY(studio_.start());
    fixture_.endpoints.statusRoot = studio_.listenRoot();
    QVERIFY(app_.showWindow());
    QVERIFY(QTest::qWaitForWindowExposed(app_.window()));
  }

  // On the desktop the screens get at least 1000 × 680 below the menu bar, and at
  // first as much of the default as the screen has room for.
  void minimumWindowSize()
  {
    QQuickWindow* window = app_.window();
    QCOMPARE(window->maximumSize(), QSize((1 << 24) - 1, (1 << 24) - 1)); // none set
    if (!isMac()) {
      QCOMPARE(window->minimumSize(), QSize(0, 0));
      return;
    }
    auto* screen = window->findChild<QQuickItem*>(QStringLiteral("joinView"));
    QVERIFY(screen);
    const int bar = window->minimumHeight() - CorvintaleApp::kMinimumHeight;
    QCOMPARE(screen->size(), QSizeF(CorvintaleApp::defaultScreensSize(window->screen()->availableSize(), bar)));
    window->resize(window->minimumSize());
    // The window's items follow its new size once the resize has come through.
    QTRY_COMPARE(window->contentItem()->height(), qreal(window->minimumHeight()));
    QCOMPARE(screen->size(), QSizeF(1000, 680));
  }

  // The first size where the screen has room for it, else what fits, else the minimum.
  void defaultScreensSize_data()
  {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("screens");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1280, 840);
    QTest::newRow("1440x900") << QSize(1440, 900) << QSize(1280, 826);
    QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1280, 694);
    QTest::newRow("800x600") << QSize(800, 600) << QSize(1000, 680);
  }
  void defaultScreensSize()
  {
    QFETCH(QSize, available);
    QFETCH(QSize, screens);
    QCOMPARE(CorvintaleApp::defaultScreensSize(available, 26), screens);
  }

  void menuCommand()
  {
    auto* bar = app_.window()->property("menuBar").value<QObject*>();
    QVERIFY(bar);
    QCOMPARE(bar->property("visible").toBool(), isMac());
    QCOMPARE(bar->property("count").toInt(), 1);
    auto* menu = app_.window()->findChild<QObject*>(QStringLiteral("viewMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->property("title").toString(), QStringLiteral("&View"));  // Alt+V
    QCOMPARE(menu->property("count").toInt(), 1);
    auto* item = app_.window()->findChild<QObject*>(QStringLiteral("fullScreenItem"));
    QVERIFY(item);
    QCOMPARE(item->property("text").toString(), QStringLiteral("Enter / Exit Full Screen"));
  }

  // A link from outside ends whatever runs, then joins under the stored name (or
  // the session's own when none is stored), always with the microphone off.
  void openLink_data()
  {
    QTest::addColumn<int>("from");
    QTest::addColumn<std::optional<QString>>("storedName");
    QTest::addColumn<QString>("sessionName");
    QTest::addColumn<QList<int>>("states");  // the states the session passes through

    const QList<int> join{Kind::finding, Kind::connecting};
    const QList<int> leaveFirst{Kind::idle, Kind::finding, Kind::connecting};
    QTest::newRow("idle joins at once") << int(Kind::idle) << std::optional<QString>("Ana") << "Ana" << join;
    QTest::newRow("live leaves first") << int(Kind::live) << std::optional<QString>("Ana") << "Ana" << leaveFirst;
    QTest::newRow("connecting leaves first") << int(Kind::connecting) << std::optional<QString>("Ana") << "Ana"
                                             << leaveFirst;
    QTest::newRow("finding leaves first") << int(Kind::finding) << std::optional<QString>("Ana") << "Ana"
                                          << leaveFirst;
    QTest::newRow("error leaves first") << int(Kind::error) << std::optional<QString>("Ana") << "Ana" << leaveFirst;
    QTest::newRow("no stored name keeps the session's") << int(Kind::idle) << std::optional<QString>() << "Bob"
                                                        << join;
    QTest::newRow("stored name wins") << int(Kind::idle) << std::optional<QString>("Cy") << "Bob" << join;
  }

  void openLink()
  {
    QFETCH(int, from);
    QFETCH(std::optional<QString>, storedName);
    QFETCH(QString, sessionName);
    QFETCH(QList<int>, states);
    Session* s = app_.session();
    s->setName(sessionName);
    if (storedName)
      s->settings().setString("name", *storedName);
    else
      s->settings().remove("name");
    s->setState(SessionState{Kind(from), from == Kind::error ? QStringLiteral("The stream has ended.") : QString()});
    const int before = studio_.connections().size();

    QList<int> seen;
    const auto watch = connect(s, &Session::stateChanged, this, [&] { seen << int(s->state().kind); });
    app_.openLink(studio_.sessionLink());
    disconnect(watch);

    QCOMPARE(seen, states);
    const QString name = storedName.value_or(sessionName);
    QCOMPARE(s->name(), name);
    QVERIFY(s->settings().contains("name"));
    QCOMPARE(s->settings().string("name"), name);
    QVERIFY(s->micOffAtJoin);
    QCOMPARE(s->settings().string("lastLink"), studio_.sessionLink());
    QTRY_COMPARE(studio_.connections().size(), before + 1);
    QCOMPARE(studio_.latest()->path(), QStringLiteral("/s/TESTSESSION/ws3"));
    s->leave();
  }

  // A link opened while the camera is starting leaves the session it started in:
  // the session the link joins has the camera off and gets no picture.
  void linkDuringCameraStart()
  {
    Session* s = app_.session();
    app_.openLink(studio_.sessionLink());
    QTRY_COMPARE(s->state().kind, Kind::live);
    StudioConnection* left = studio_.latest();
    s->setCam(true);
    QVERIFY(s->camStarting());
    app_.openLink(studio_.sessionLink());
    QVERIFY(!s->camStarting());
    QTRY_COMPARE(s->state().kind, Kind::live);
    StudioConnection* next = studio_.latest();
    QVERIFY(next != left);
    // The start answers, and what it set off on the camera's queue runs.
    s->camera()->sync();
    QCoreApplication::sendPostedEvents();
    s->camera()->sync();
    QVERIFY(!s->camOn());
    QVERIFY(!s->camera()->running());
    auto* pattern = dynamic_cast<TestPatternCamera*>(s->camera()->source());
    QVERIFY(pattern);
    QVERIFY(!pattern->running());
    pattern->deliver();
    s->camera()->sync();
    QTest::qWait(200);  // a picture sent would have arrived by now
    for (StudioConnection* c : {left, next})
      for (const CameraFrame& f : cameraFrames(*c))
        QVERIFY(f.off);
    s->leave();
  }

  // The desktop's now-playing card shows the logo mark drawn from the kit.
  void nowPlayingArtwork()
  {
    Session* s = app_.session();
    s->setupNowPlaying();
    QVERIFY(NowPlaying::shared().info());
    QCOMPARE(NowPlaying::shared().info()->artwork.size(), QSize(208, 160));
    QVERIFY(!NowPlaying::shared().artUrl().isEmpty());
    s->leave();
    QVERIFY(!NowPlaying::shared().info());
  }

  // A link by the app's scheme naming a studio looks that studio up.
  void openSchemeLink()
  {
    Session* s = app_.session();
    app_.openLink(QStringLiteral("palvorenix://Night Owl"));
    QCOMPARE(s->statusName(), QStringLiteral("night owl"));
    QVERIFY(s->micOffAtJoin);
    QTRY_COMPARE(s->state().kind, Kind::error);
    QVERIFY(s->state().sentence.contains(QStringLiteral("night owl")));
    s->leave();
  }

  // A link opened while the window is out of sight brings it back, as it was.
  void openLinkShowsTheWindow_data()
  {
    QTest::addColumn<int>("before");  // the window's states, or -1: hidden
    QTest::addColumn<int>("after");
    QTest::newRow("minimised") << int(Qt::WindowMinimized) << int(Qt::WindowNoState);
    QTest::newRow("minimised from full screen") << int(Qt::WindowMinimized | Qt::WindowFullScreen)
                                                << int(Qt::WindowFullScreen);
    QTest::newRow("hidden") << -1 << int(Qt::WindowNoState);
  }

  void openLinkShowsTheWindow()
  {
    QFETCH(int, before);
    QFETCH(int, after);
    QQuickWindow* w = app_.window();
    if (before < 0)
      w->hide();
    else
      w->setWindowStates(Qt::WindowStates(before));
    QTRY_VERIFY(!w->isVisible() || (w->windowStates() & Qt::WindowMinimized));
    app_.openLink(studio_.sessionLink());
    QTRY_VERIFY(w->isVisible());
    QTRY_COMPARE(int(w->windowStates()), after);
    app_.session()->leave();
    w->setWindowStates(Qt::WindowNoState);
    QTRY_COMPARE(int(w->windowStates()), int(Qt::WindowNoState));
  }

  // Escape leaves full screen on the desktop and is left to others otherwise; the
  // command (Ctrl+Meta+F, or F11) toggles full screen in both forms.
  void escape_data()
  {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("via");  // "call", "key", "key in a field"
    QTest::newRow("full screen, called") << true << "call";
    QTest::newRow("full screen, key") << true << "key";
    QTest::newRow("full screen, key in a field") << true << "key in a field";
    QTest::newRow("windowed, called") << false << "call";
    QTest::newRow("windowed, key") << false << "key";
  }

  void escape()
  {
    QFETCH(bool, fullScreen);
    QFETCH(QString, via);
    QQuickWindow* w = app_.window();
    setFullScreen(fullScreen);
    const bool leaves = fullScreen && isMac();
    if (via == QLatin1String("call")) {
      QCOMPARE(app_.escapePressed(), leaves);
    } else {
      if (via == QLatin1String("key in a field")) {
        auto* field = w->findChild<QQuickItem*>(QStringLiteral("linkField"));
        QVERIFY(field);
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());
      }
      QTest::keyClick(w, Qt::Key_Escape);
    }
    QTRY_COMPARE(app_.isFullScreen(), fullScreen && !leaves);
  }

  void fullScreenCommand_data()
  {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Meta+F") << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::MetaModifier);
    QTest::newRow("F11") << int(Qt::Key_F11) << int(Qt::NoModifier);
  }

  void fullScreenCommand()
  {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QQuickWindow* w = app_.window();
    setFullScreen(false);
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(app_.isFullScreen());
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!app_.isFullScreen());
  }

private:
  void setFullScreen(bool on)
  {
    if (app_.isFullScreen() != on)
      app_.toggleFullScreen();
    QTRY_COMPARE(app_.isFullScreen(), on);
    app_.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(app_.window()));
  }

  CorvintaleApp& app_;
  SessionFixture& fixture_;
  TestStudio studio_;
};

int main(int argc, char** argv)
{
  qunsetenv("CORVINTALE_CAMERA");
  CameraSource::installSystemCameras([]() -> std::unique_ptr<CameraSource> {
    return std::make_unique<TestPatternCamera>(TestPatternCamera::Options{.startDelay = 0.3});
  });
  SessionFixture fixture;
  CorvintaleApp app(argc, argv, [&fixture] { return fixture.make(); });
  AppTest test(app, fixture);
  return WarningGuard::exec(&test, argc, argv);
}

#include "tst_app.moc"
