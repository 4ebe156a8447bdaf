// The session's life around the sound, end to end against the test studio on the
// real session bus: now playing and the screen hold across "hello" and leaving,
// the desktop's play and pause commands reaching the session and the studio,
// observers made once however often the studio says "hello", the app's moves to
// and from the foreground, interruptions, route changes and media resets.
#include "SessionStudio.h"

#include "media/MyCamera.h"
#include "media/Player.h"
#include "media/PrivatePulse.h"
#include "platform/Form.h"
#include "platform/AppState.h"
#include "platform/FakeScreenSaver.h"
#include "platform/NowPlaying.h"
#include "platform/Playerctl.h"
#include "platform/AudioInput.h"
#include "platform/AudioOutput.h"

#include <QDBusConnection>
#include <QWindow>

namespace {
constexpr int kReconnectWaitMs = 6000;  // the 2 s reconnect plus a handshake, with room
constexpr int kMicHz = 660;             // the test server's microphone tone

TestStudio::Options studioWith(const QJsonObject& hello) {
  TestStudio::Options o;
  o.hello = hello;
  return o;
}

QString playerName() { return NowPlaying::shared().busName(); }

// The "pause" messages the studio received, as their "on" values.
QList<bool> pausesAt(TestStudio& studio) {
  QList<bool> out;
  for (const auto* c : studio.connections())
    for (const QJsonObject& m : c->texts(QStringLiteral("pause"))) out << m.value(QStringLiteral("on")).toBool();
  return out;
}

bool rebuffering(Player& p) {
  std::lock_guard guard(p.lock);
  return p.rebuf && p.rd == p.wr;
}
}  // namespace

class SessionLife : public QObject {
  Q_OBJECT
  // Sound out and a microphone of the test's own: a typed join switches talk on.
  PrivatePulse pulse{kMicHz};
  PlainPlayerNameTaken plainName;  // playerctl reaches this process's player only

private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(pulse.start(&why), qPrintable(why));
  }
  void init() { AppState::shared().apply(Qt::ApplicationActive); }
  void helloSetsNowPlayingAndHoldsTheScreen();
  void remoteCommands_data();
  void remoteCommands();
  void helloChangesThePauseWay_data();
  void helloChangesThePauseWay();
  void toggleActsOnceAcrossJoins();
  void commandsWhileIdle_data();
  void commandsWhileIdle();
  void observersMadeOnce();
  void appMoves_data();
  void appMoves();
  void desktopFocusAndWindow();
  void windowClosedReconnectsNothing();
  void interruptions_data();
  void interruptions();
  void interruptionWhileTalking_data();
  void interruptionWhileTalking();
  void microphoneRestartedOnReturn();
  void cameraInTheBackground();
  void routeChange_data();
  void routeChange();
  void mediaReset();
  void theServersNewsReachesTheSession();
  void withoutBus();
};

void SessionLife::helloSetsNowPlayingAndHoldsTheScreen() {
  FakeScreenSaver saver;
  QVERIFY(saver.registered());
  const QString me = QDBusConnection::sessionBus().baseService();
  SessionStudio f(studioWith({{"studio", "Night Room"}}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(NowPlaying::shared().info());
  QCOMPARE(NowPlaying::shared().info()->title, s.studio());
  QVERIFY(NowPlaying::shared().info()->liveStream);
  QCOMPARE(playerctl(playerName(), {"status"}), QString("Playing"));
  QCOMPARE(playerctl(playerName(), {"metadata", "title"}), s.studio());
  QCOMPARE(playerctl(playerName(), {"metadata", "artist"}), QString("Palvorenix"));
  QTRY_COMPARE(saver.heldBy(me), 1);

  s.setPaused(true);  // the listener's own pause shows as paused
  QCOMPARE(playerctl(playerName(), {"status"}), QString("Paused"));

  s.leave();
  QVERIFY(!NowPlaying::shared().info());
  QCOMPARE(playerctl(playerName(), {"status"}), QString("Stopped"));
  QTRY_COMPARE(saver.heldBy(me), 0);
  QCOMPARE(saver.methodsFrom(me), (QStringList{"Inhibit", "UnInhibit"}));
}

void SessionLife::remoteCommands_data() {
  QTest::addColumn<bool>("vpause");
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("paused");
  QTest::newRow("local pause") << false << "pause" << true;
  QTest::newRow("local toggle") << false << "play-pause" << true;
  QTest::newRow("local stop pauses") << false << "stop" << true;
  QTest::newRow("local play while playing") << false << "play" << false;
  QTest::newRow("remote pause") << true << "pause" << true;
  QTest::newRow("remote toggle") << true << "play-pause" << true;
  QTest::newRow("remote play while playing") << true << "play" << false;
}

void SessionLife::remoteCommands() {
  QFETCH(bool, vpause);
  QFETCH(QString, command);
  QFETCH(bool, paused);
  SessionStudio f(studioWith({{"vpause", vpause}}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_VERIFY(s.player().engineRunning());
  QTRY_VERIFY_WITH_TIMEOUT(s.levelL() > 0.1f, 10000);  // the studio's tone is heard
  const QList<bool> before = pausesAt(f.studio);  // "hello" applies the pause state once

  playerctl(playerName(), {command});
  QTRY_COMPARE(s.paused(), paused);
  QTest::qWait(100);  // the studio reads what was sent
  // Remote pause tells the studio and keeps the engine; local pause stops it.
  QCOMPARE(pausesAt(f.studio), vpause ? before + QList<bool>{paused} : before);
  QCOMPARE(s.player().engineRunning(), !paused || vpause);
  QCOMPARE(playerctl(playerName(), {"status"}), paused ? QString("Paused") : QString("Playing"));
  // Either way the tone (no voice) is no longer heard, though a remote pause
  // still receives and plays the studio's packets.
  if (paused) QTRY_VERIFY(s.levelL() < 0.01f);

  playerctl(playerName(), {"play"});
  QTRY_VERIFY(!s.paused());
  QTRY_VERIFY(s.player().engineRunning());
  QTRY_VERIFY(s.levelL() > 0.1f);
  if (vpause) QTRY_COMPARE(pausesAt(f.studio).last(), false);
  s.leave();
}

void SessionLife::helloChangesThePauseWay_data() {
  QTest::addColumn<bool>("vpauseBefore");
  QTest::newRow("local, then remote") << false;
  QTest::newRow("remote, then local") << true;
}

// While paused, a "hello" with the other "vpause" moves the pause to the other way.
void SessionLife::helloChangesThePauseWay() {
  QFETCH(bool, vpauseBefore);
  SessionStudio f(studioWith({{"vpause", vpauseBefore}}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  s.setPaused(true);
  QCOMPARE(s.player().engineRunning(), vpauseBefore);
  if (vpauseBefore) QTRY_COMPARE(pausesAt(f.studio).last(), true);
  QTest::qWait(100);  // everything sent so far has arrived
  const int pauses = pausesAt(f.studio).size();

  StudioConnection* c = f.studio.latest();
  QJsonObject hello = f.studio.hello(c);
  hello["vpause"] = !vpauseBefore;
  c->send(hello);
  QTRY_COMPARE(s.vpause, !vpauseBefore);
  QVERIFY(s.paused());
  QTRY_COMPARE(s.player().engineRunning(), !vpauseBefore);
  QTest::qWait(100);
  // Now remote: the studio is told; now local: nothing more is sent.
  QCOMPARE(pausesAt(f.studio).size(), pauses + (vpauseBefore ? 0 : 1));
  if (!vpauseBefore) QCOMPARE(pausesAt(f.studio).last(), true);
  // Unpaused, the whole mix is heard again, whichever way the pause went.
  s.setPaused(false);
  QTRY_VERIFY_WITH_TIMEOUT(s.levelL() > 0.1f, 10000);
  s.leave();
}

void SessionLife::toggleActsOnceAcrossJoins() {
  SessionStudio f;
  Session& s = *f.session;
  for (int join = 0; join < 3; ++join) {
    if (join > 0) s.leave();
    f.join();
    QTRY_COMPARE(s.state().kind, Session::State::live);
  }
  playerctl(playerName(), {"play-pause"});
  QTRY_VERIFY(s.paused());
  QTest::qWait(100);
  QVERIFY(s.paused());  // one toggle, not one per join
  playerctl(playerName(), {"play-pause"});
  QTRY_VERIFY(!s.paused());
  s.leave();
}

void SessionLife::commandsWhileIdle_data() {
  QTest::addColumn<QStringList>("commands");
  QTest::addColumn<QString>("then");  // after leaving: nothing, a join that failed, or one still finding
  QTest::newRow("play") << QStringList{"play"} << "";
  QTest::newRow("pause") << QStringList{"pause"} << "";
  QTest::newRow("toggle") << QStringList{"play-pause"} << "";
  QTest::newRow("stop") << QStringList{"stop"} << "";
  QTest::newRow("pause, then toggle") << QStringList{"pause", "play-pause"} << "";
  QTest::newRow("toggle after a failed join") << QStringList{"play-pause"} << "nobody";
  QTest::newRow("pause, then toggle while finding") << QStringList{"pause", "play-pause"} << "quiet";
}

// The desktop's media keys outside a session (left, failed or still finding):
// nothing to play or pause; no sound output starts, and the next join plays.
void SessionLife::commandsWhileIdle() {
  QFETCH(QStringList, commands);
  QFETCH(QString, then);
  SessionStudio f;
  f.studio.status().set(QStringLiteral("quiet"), StatusService::Answer::silent);
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  playerctl(playerName(), {"status"});  // the player is on the bus with its targets
  s.leave();
  QVERIFY(!s.player().engineRunning());
  if (then == QLatin1String("nobody")) {
    s.join(then, false);
    QTRY_COMPARE(s.state().kind, Session::State::error);
  } else if (!then.isEmpty()) {
    s.join(then, false);
    QTRY_COMPARE(f.studio.status().asked().size(), 1);
    QCOMPARE(s.state().kind, Session::State::finding);
  }
  const Session::State::Kind state = s.state().kind;

  QSignalSpy pausedSet(&s, &Session::pausedChanged);
  for (const QString& command : commands) playerctl(playerName(), {command});
  QTest::qWait(200);  // every command has been answered
  QVERIFY(!s.paused());
  QCOMPARE(pausedSet.size(), 0);
  QVERIFY(!s.player().engineRunning());
  QCOMPARE(s.state().kind, state);

  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(!s.paused());
  QTRY_VERIFY(s.player().engineRunning());
  s.leave();
}

void SessionLife::observersMadeOnce() {
  SessionStudio f(studioWith({{"screen", true}}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  f.studio.dropAll();  // a reconnect brings a second "hello"
  QTRY_COMPARE(s.state().kind, Session::State::connecting);
  QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::live, kReconnectWaitMs);
  s.leave();
  QTest::qWait(200);  // the pictures sockets of the earlier "hello"s have arrived
  const int earlier = f.studio.connections(StudioConnection::Kind::pictures).size();
  f.join();  // and a new join a third
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QCOMPARE(s.audioWatch().size(), 5);  // no interruption source on this platform
  QTRY_VERIFY(s.videoOpen());
  QTRY_COMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), earlier + 1);

  // Each return to the foreground opens one fresh pictures socket: one observer.
  const int pictures = earlier + 1;
  AppState::shared().apply(Qt::ApplicationHidden);
  AppState::shared().apply(Qt::ApplicationActive);
  QTRY_COMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), pictures + 1);
  QTest::qWait(200);
  QCOMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), pictures + 1);
  s.leave();
}

void SessionLife::appMoves_data() {
  QTest::addColumn<bool>("vpause");
  QTest::addColumn<bool>("paused");
  QTest::addColumn<QList<int>>("moves");  // Qt::ApplicationState values in order
  QTest::addColumn<bool>("sendPaused");
  QTest::addColumn<bool>("running");      // the playback engine afterwards
  QTest::addColumn<bool>("liveEdge");     // playback resumed at the live edge
  const int A = Qt::ApplicationActive, I = Qt::ApplicationInactive, H = Qt::ApplicationHidden;
  // A focus change is no move on the desktop.
  QTest::newRow("inactive") << false << false << QList<int>{I} << !isMac() << true << false;
  QTest::newRow("background, sound goes on") << false << false << QList<int>{I, H} << true << true << false;
  QTest::newRow("back while playing") << false << false << QList<int>{I, H, A} << false << true << true;
  QTest::newRow("back while paused locally") << false << true << QList<int>{I, H, A} << false << false << false;
  QTest::newRow("back while paused remotely") << true << true << QList<int>{H, A} << false << true << true;
}

void SessionLife::appMoves() {
  QFETCH(bool, vpause);
  QFETCH(bool, paused);
  QFETCH(QList<int>, moves);
  QFETCH(bool, sendPaused);
  QFETCH(bool, running);
  QFETCH(bool, liveEdge);
  SessionStudio f(studioWith({{"vpause", vpause}}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  s.setPaused(paused);
  QTRY_VERIFY(s.player().status().buffered > 0 || paused);
  for (int m : moves) AppState::shared().apply(Qt::ApplicationState(m));
  QCOMPARE(s.sendPaused.get(), sendPaused);
  QCOMPARE(s.player().engineRunning(), running);
  // A locally paused player keeps nothing to resume from: no edge to look for.
  if (!paused || vpause) QCOMPARE(rebuffering(s.player()), liveEdge);
  QCOMPARE(s.paused(), paused);  // moves never change the pause
  s.leave();
}

// On the desktop, another window taking the focus changes nothing: the buffer
// plays on and the pictures socket stays. The window minimised is the background,
// shown again the return: playback resumes at the live edge on fresh pictures.
void SessionLife::desktopFocusAndWindow() {
  if (!isMac()) QSKIP("the desktop's rule");
  SessionStudio f(studioWith({{"screen", true}}));
  Session& s = *f.session;
  QWindow window;
  window.resize(200, 200);
  window.show();
  window.requestActivate();
  QTRY_VERIFY(AppState::shared().isActive());
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_VERIFY(s.videoOpen());
  QTRY_COMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), 1);
  QTRY_VERIFY(s.player().status().buffered > 0);

  AppState::shared().apply(Qt::ApplicationInactive);  // as Qt reports a focus change
  QVERIFY(!s.sendPaused.get());
  AppState::shared().apply(Qt::ApplicationActive);
  QVERIFY(!rebuffering(s.player()));
  QTest::qWait(200);
  QCOMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), 1);

  window.showMinimized();
  QTRY_VERIFY(s.sendPaused.get());
  QVERIFY(s.player().engineRunning());  // the sound goes on in the background
  QTRY_VERIFY(s.player().status().buffered > 0);
  window.showNormal();
  QVERIFY(!s.sendPaused.get());
  QVERIFY(rebuffering(s.player()));
  QTRY_COMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), 2);
  s.leave();
}

// The app quitting: its window closes, then goes, while the session still runs.
// Neither brings anything back: no fresh pictures socket, no resumed playback.
void SessionLife::windowClosedReconnectsNothing() {
  if (!isMac()) QSKIP("the desktop's rule");
  SessionStudio f(studioWith({{"screen", true}}));
  Session& s = *f.session;
  auto window = std::make_unique<QWindow>();
  window->resize(200, 200);
  window->show();
  window->requestActivate();
  QTRY_VERIFY(AppState::shared().isActive());
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_COMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), 1);

  window->close();
  QTRY_VERIFY(s.sendPaused.get());
  window.reset();
  QTest::qWait(300);
  QCOMPARE(f.studio.connections(StudioConnection::Kind::pictures).size(), 1);
  QVERIFY(s.sendPaused.get());
  s.leave();
}

void SessionLife::interruptions_data() {
  QTest::addColumn<bool>("listenerPaused");  // before the interruption
  QTest::addColumn<QList<bool>>("events");   // true: began, false: ended
  QTest::addColumn<bool>("paused");
  QTest::addColumn<bool>("interruptPaused");
  QTest::newRow("began") << false << QList<bool>{true} << true << true;
  QTest::newRow("began and ended") << false << QList<bool>{true, false} << false << false;
  QTest::newRow("ended without a beginning") << false << QList<bool>{false} << false << false;
  QTest::newRow("listener paused first") << true << QList<bool>{true, false} << true << false;
  QTest::newRow("two in a row") << false << QList<bool>{true, false, true, false} << false << false;
}

void SessionLife::interruptions() {
  QFETCH(bool, listenerPaused);
  QFETCH(QList<bool>, events);
  QFETCH(bool, paused);
  QFETCH(bool, interruptPaused);
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  s.setPaused(listenerPaused);
  for (bool began : events) s.onInterruption(began);
  QCOMPARE(s.paused(), paused);
  QCOMPARE(s.interruptPaused, interruptPaused);
  QCOMPARE(s.player().engineRunning(), !paused);
  s.leave();

  s.onInterruption(true);  // not live: nothing happens
  QVERIFY(!s.paused());
  QVERIFY(!s.interruptPaused);
}

void SessionLife::interruptionWhileTalking_data() {
  QTest::addColumn<bool>("activeAtEnd");
  QTest::newRow("ends in the foreground") << true;
  QTest::newRow("ends in the background") << false;
}

void SessionLife::interruptionWhileTalking() {
  QFETCH(bool, activeAtEnd);
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_VERIFY(s.talking());  // switched on by the typed join

  s.onInterruption(true);
  QVERIFY(s.paused());
  QVERIFY(!s.talking());
  QVERIFY(!s.player().micOn);
  QVERIFY(s.micWasOn);

  if (!activeAtEnd) AppState::shared().apply(Qt::ApplicationHidden);
  s.onInterruption(false);
  QVERIFY(!s.paused());
  QCOMPARE(s.talking(), activeAtEnd);
  QCOMPARE(s.micWasOn, !activeAtEnd);
  if (!activeAtEnd) {
    AppState::shared().apply(Qt::ApplicationActive);  // the return switches it on
    QVERIFY(s.talking());
    QVERIFY(!s.micWasOn);
  }
  QTRY_VERIFY(s.player().micRunning());
  s.leave();
}

void SessionLife::microphoneRestartedOnReturn() {
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_VERIFY(s.talking());
  QTRY_VERIFY(s.player().micRunning());
  AppState::shared().apply(Qt::ApplicationHidden);
  s.player().micEngine->stop();  // the input went away meanwhile
  QVERIFY(!s.player().micRunning());
  AppState::shared().apply(Qt::ApplicationActive);
  QVERIFY(s.talking());
  QTRY_VERIFY(s.player().micRunning());
  s.leave();
}

// A phone stops the capture in the background and starts it again on return; a
// desktop keeps it running. `camOn` stays true throughout. Runs in both forms.
void SessionLife::cameraInTheBackground() {
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  s.setCam(true);
  QTRY_VERIFY(s.camOn());
  QTRY_VERIFY(s.camera()->running());

  AppState::shared().apply(Qt::ApplicationHidden);
  s.camera()->sync();
  QVERIFY(s.camOn());
  QCOMPARE(s.camera()->running(), isMac());
  QCOMPARE(s.camPausedByLeaving, !isMac());
  QVERIFY(s.sendPaused.get());

  AppState::shared().apply(Qt::ApplicationActive);
  QTRY_VERIFY(s.camera()->running());
  QVERIFY(s.camOn());
  QVERIFY(!s.camPausedByLeaving);
  QVERIFY(!s.sendPaused.get());
  s.leave();
  QVERIFY(!s.camOn());
}

void SessionLife::routeChange_data() {
  QTest::addColumn<bool>("vpause");
  QTest::addColumn<bool>("paused");
  QTest::addColumn<bool>("restarted");
  QTest::newRow("playing") << false << false << true;
  QTest::newRow("paused remotely") << true << true << true;
}

void SessionLife::routeChange() {
  QFETCH(bool, vpause);
  QFETCH(bool, paused);
  QFETCH(bool, restarted);
  SessionStudio f(studioWith({{"vpause", vpause}}));
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  s.setPaused(paused);
  QVERIFY(s.player().hasEngine());
  s.player().engine->stop();  // the output went away with the old route
  QVERIFY(!s.player().engineRunning());
  s.onRouteChange();
  QCOMPARE(s.player().engineRunning(), restarted);
  s.leave();
  s.onRouteChange();  // not live: nothing is started
  QVERIFY(!s.player().hasEngine());
}

void SessionLife::mediaReset() {
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  const AudioOutput* before = s.player().engine.get();
  QVERIFY(before);
  s.onMediaReset();  // live: the engine is built anew at the session's rate
  QVERIFY(s.player().engineRunning());
  QCOMPARE(s.player().rate.load(), double(s.rate()));
  s.leave();
  s.onMediaReset();  // offline: nothing
  QVERIFY(!s.player().hasEngine());
}

// A new output and a restarted sound server, told by the server itself.
void SessionLife::theServersNewsReachesTheSession() {
  // While talking: the rebuilt player stops a capture stream whose server went away.
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_VERIFY(s.talking());
  QTRY_VERIFY(s.player().engineRunning());
  s.player().engine->stop();
  QProcess pactl;
  pactl.start("pactl", {"load-module", "module-null-sink", "sink_name=extra"});
  QVERIFY(pactl.waitForFinished(5000));
  QTRY_VERIFY(s.player().engineRunning());  // the route change restarted it

  const AudioOutput* before = s.player().engine.get();
  QString why;
  QVERIFY2(pulse.restart(&why), qPrintable(why));
  QTRY_VERIFY_WITH_TIMEOUT(s.player().engine.get() != before && s.player().engineRunning(), 10000);
  QCOMPARE(s.state().kind, Session::State::live);
  s.leave();
}

// Run with an unreachable bus address: the session still plays, pauses and leaves,
// and the commands still act inside the app.
void SessionLife::withoutBus() {
  if (QDBusConnection::sessionBus().isConnected()) QSKIP("runs as session_life_no_bus, without a bus");
  SessionStudio f;
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(NowPlaying::shared().busName().isEmpty());
  QVERIFY(NowPlaying::shared().info());
  QVERIFY(NowPlaying::shared().perform(NowPlaying::CommandKind::toggle));
  QVERIFY(s.paused());
  s.leave();
  QVERIFY(!NowPlaying::shared().info());
  QCOMPARE(s.state().kind, Session::State::idle);
}

QTEST_MAIN(SessionLife)
#include "tst_session_life.moc"
