// The application's moves between foreground and background, from Qt's
// application states: every move as a table (a phone's and a desktop's, where
// a focus change is no move), the real path from a window that gains the focus,
// and on the desktop the window minimised, hidden and shown again, and the focus
// taken away by the display server.
#include "platform/AppState.h"
#include "platform/Form.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

Q_DECLARE_METATYPE(QList<Qt::ApplicationState>)

class AppStateTest : public QObject {
  Q_OBJECT
private slots:
  void moves_data();
  void moves();
  void followsTheApplication();
  void desktopFollowsItsWindows();
  void desktopFocusLossIsNoMove();
};

void AppStateTest::moves_data() {
  QTest::addColumn<Qt::ApplicationState>("from");
  QTest::addColumn<QList<Qt::ApplicationState>>("to");
  QTest::addColumn<QStringList>("reported");
  QTest::addColumn<QStringList>("desktop");  // a focus change alone is no move there
  using S = QList<Qt::ApplicationState>;
  const auto A = Qt::ApplicationActive, I = Qt::ApplicationInactive, H = Qt::ApplicationHidden,
             U = Qt::ApplicationSuspended;
  QTest::newRow("focus lost") << A << S{I} << QStringList{"resign"} << QStringList{};
  QTest::newRow("focus back") << I << S{A} << QStringList{"active"} << QStringList{};
  QTest::newRow("to the background in steps") << A << S{I, H} << QStringList{"resign", "background"}
                                              << QStringList{"resign", "background"};
  const QStringList away{"resign", "background"};
  QTest::newRow("straight to the background") << A << S{H} << away << away;
  QTest::newRow("suspended") << A << S{U} << away << away;
  QTest::newRow("hidden then suspended") << A << S{H, U} << away << away;
  QTest::newRow("back through inactive") << H << S{I, A} << QStringList{"active"} << QStringList{"active"};
  QTest::newRow("back at once") << U << S{A} << QStringList{"active"} << QStringList{"active"};
  QTest::newRow("the same state again") << A << S{A, A} << QStringList{} << QStringList{};
  QTest::newRow("a full round") << A << S{I, H, I, A, I} << QStringList{"resign", "background", "active", "resign"}
                                << QStringList{"resign", "background", "active"};
}

void AppStateTest::moves() {
  QFETCH(Qt::ApplicationState, from);
  QFETCH(QList<Qt::ApplicationState>, to);
  QFETCH(QStringList, reported);
  QFETCH(QStringList, desktop);
  AppState app;
  app.apply(from);
  QStringList log;
  connect(&app, &AppState::resignedActive, this, [&] { log << "resign"; });
  connect(&app, &AppState::enteredBackground, this, [&] { log << "background"; });
  connect(&app, &AppState::becameActive, this, [&] { log << "active"; });
  for (Qt::ApplicationState s : to) app.apply(s);
  QCOMPARE(log, isMac() ? desktop : reported);
  QCOMPARE(app.isActive(), to.last() == Qt::ApplicationActive);
}

void AppStateTest::followsTheApplication() {
  AppState app;
  QStringList log;
  connect(&app, &AppState::becameActive, this, [&] { log << "active"; });
  QWindow window;
  window.resize(100, 100);
  window.show();
  window.requestActivate();
  QTRY_VERIFY(app.isActive());
  // The focus alone is a move on a phone only.
  QCOMPARE(log, isMac() ? QStringList{} : QStringList{"active"});
}

namespace {
// The moves an AppState reports, while the log lives.
struct MoveLog {
  QStringList moves;
  QObject context;
  explicit MoveLog(AppState& app) {
    QObject::connect(&app, &AppState::resignedActive, &context, [this] { moves << "resign"; });
    QObject::connect(&app, &AppState::enteredBackground, &context, [this] { moves << "background"; });
    QObject::connect(&app, &AppState::becameActive, &context, [this] { moves << "active"; });
  }
};
}  // namespace

// On the desktop the background is the window out of sight: minimised or hidden.
void AppStateTest::desktopFollowsItsWindows() {
  if (!isMac()) QSKIP("the desktop's rule");
  AppState app;
  QWindow window;
  window.resize(100, 100);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  MoveLog log(app);
  window.showMinimized();
  QTRY_COMPARE(log.moves, QStringList({"resign", "background"}));
  window.showNormal();
  QTRY_COMPARE(log.moves, QStringList({"resign", "background", "active"}));
  window.hide();
  QTRY_COMPARE(log.moves.size(), 5);
  QCOMPARE(log.moves.mid(3), QStringList({"resign", "background"}));
  window.show();
  QTRY_COMPARE(log.moves.size(), 6);
  QCOMPARE(log.moves.last(), QString("active"));

  // A second window: the app is in the background only once both are out of sight.
  QWindow second;
  second.resize(100, 100);
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  window.showMinimized();
  QTest::qWait(100);
  QCOMPARE(log.moves.size(), 6);
  second.hide();
  QTRY_COMPARE(log.moves.size(), 8);
  second.show();
  QTRY_COMPARE(log.moves.size(), 9);
  QCOMPARE(log.moves.last(), QString("active"));
}

// Another client takes the focus on the display server: the app goes inactive
// (Qt's state) and comes back, and neither is a move.
void AppStateTest::desktopFocusLossIsNoMove() {
  if (!isMac()) QSKIP("the desktop's rule");
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
  AppState app;
  QWindow window;
  window.resize(100, 100);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTRY_VERIFY(app.isActive());
  MoveLog log(app);

  // Another client's window, shown and given the focus.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  QVERIFY(!xcb_connection_has_error(other));
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
  const xcb_window_t theirs = xcb_generate_id(other);
  xcb_create_window(other, XCB_COPY_FROM_PARENT, theirs, screen->root, 200, 0, 100, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_map_window(other, theirs);
  const auto viewable = [&] {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, theirs), nullptr);
    const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return v;
  };
  QTRY_VERIFY(viewable());
  xcb_set_input_focus(other, XCB_INPUT_FOCUS_PARENT, theirs, XCB_CURRENT_TIME);
  xcb_flush(other);
  QTRY_COMPARE(app.state(), Qt::ApplicationInactive);
  // And back (given by the same client: the server keeps the later focus change).
  xcb_set_input_focus(other, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window.winId()), XCB_CURRENT_TIME);
  xcb_flush(other);
  QTRY_VERIFY(app.isActive());
  xcb_disconnect(other);
  QTest::qWait(100);
  QCOMPARE(log.moves, QStringList{});
}

QTEST_MAIN(AppStateTest)
#include "tst_app_state.moc"
