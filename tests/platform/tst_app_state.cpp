// The application's moves between foreground and background, from Qt's
// application states: every move as a table, and the real path from a window
// that gains the focus.
#include "platform/AppState.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(QList<Qt::ApplicationState>)

class AppStateTest : public QObject {
  Q_OBJECT
private slots:
  void moves_data();
  void moves();
  void followsTheApplication();
};

void AppStateTest::moves_data() {
  QTest::addColumn<Qt::ApplicationState>("from");
  QTest::addColumn<QList<Qt::ApplicationState>>("to");
  QTest::addColumn<QStringList>("reported");
  using S = QList<Qt::ApplicationState>;
  const auto A = Qt::ApplicationActive, I = Qt::ApplicationInactive, H = Qt::ApplicationHidden,
             U = Qt::ApplicationSuspended;
  QTest::newRow("focus lost") << A << S{I} << QStringList{"resign"};
  QTest::newRow("focus back") << I << S{A} << QStringList{"active"};
  QTest::newRow("to the background in steps") << A << S{I, H} << QStringList{"resign", "background"};
  QTest::newRow("straight to the background") << A << S{H} << QStringList{"resign", "background"};
  QTest::newRow("suspended") << A << S{U} << QStringList{"resign", "background"};
  QTest::newRow("hidden then suspended") << A << S{H, U} << QStringList{"resign", "background"};
  QTest::newRow("back through inactive") << H << S{I, A} << QStringList{"active"};
  QTest::newRow("back at once") << U << S{A} << QStringList{"active"};
  QTest::newRow("the same state again") << A << S{A, A} << QStringList{};
  QTest::newRow("a full round") << A << S{I, H, I, A, I} << QStringList{"resign", "background", "active", "resign"};
}

void AppStateTest::moves() {
  QFETCH(Qt::ApplicationState, from);
  QFETCH(QList<Qt::ApplicationState>, to);
  QFETCH(QStringList, reported);
  AppState app;
  app.apply(from);
  QStringList log;
  connect(&app, &AppState::resignedActive, this, [&] { log << "resign"; });
  connect(&app, &AppState::enteredBackground, this, [&] { log << "background"; });
  connect(&app, &AppState::becameActive, this, [&] { log << "active"; });
  for (Qt::ApplicationState s : to) app.apply(s);
  QCOMPARE(log, reported);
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
  QCOMPARE(log, QStringList{"active"});
}

QTEST_MAIN(AppStateTest)
#include "tst_app_state.moc"
