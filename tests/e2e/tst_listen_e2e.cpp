// The listening screen end to end: the app's root view over the app's real session,
// joined by the studio's local address against the test studio on 127.0.0.1, let in
// through the password alert with a typed password (a wrong one first), then live
// with the studio line, the LIVE marker and moving level meters.
#include "SessionStudio.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)

namespace {

const QString kPassword = QStringLiteral("Open sesame");

QQuickItem* find(QQuickView& view, const char* name) {
  return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

// Waits for the password alert and answers it with `password`, typed key by key.
void answerAlert(QQuickView& view, const QString& password, const QString& message) {
  QTRY_VERIFY(find(view, "passwordField") && find(view, "passwordField")->isVisible());
  QTRY_VERIFY(find(view, "passwordField")->hasActiveFocus());
  QCOMPARE(find(view, "passwordMessage")->property("text").toString(), message);
  for (const QChar c : password) QTest::keyClick(&view, c.toLatin1());
  QQuickItem* join = find(view, "passwordJoin");
  QTest::mouseClick(&view, Qt::LeftButton, {}, join->mapToScene(QPointF(join->width() / 2, join->height() / 2)).toPoint());
}

}  // namespace

class ListenE2E : public QObject {
  Q_OBJECT

private slots:
  void passwordThenLive();
};

void ListenE2E::passwordThenLive() {
  TestStudio::Options options;
  options.admission = TestStudio::Admission::password;
  options.password = kPassword;
  options.sound = AudioStream::Sound::loop;
  SessionStudio f(options);
  Session& s = *f.session;

  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&s)}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/App/RootView.qml")));
  QVERIFY(view.rootObject());
  view.resize(844, 390);  // landscape: the LIVE marker stands beside the controls
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  f.join();
  QTRY_VERIFY(find(view, "listenView"));
  QTRY_COMPARE(find(view, "statusLine")->property("text").toString(), QString("This session has a password."));

  answerAlert(view, QStringLiteral("guess"), QStringLiteral("Ask the studio for the password."));
  QTRY_COMPARE(find(view, "statusLine")->property("text").toString(), QString("That password didn't work."));
  QVERIFY(!find(view, "passwordField")->isVisible());  // closed until it asks again
  answerAlert(view, kPassword, QStringLiteral("That password didn't work. Try again."));

  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(!find(view, "passwordField")->isVisible());
  QTRY_COMPARE(find(view, "caption")->property("text").toString(), QString("LIVE"));
  QTRY_VERIFY(find(view, "studioLine")->isVisible());
  QVERIFY(find(view, "studioLine")->property("text").toString().startsWith(QLatin1String("Studio")));

  // The meters follow the music: the left meter's fill, just above the track's
  // foot, turns to the accent colour while the loop plays.
  QTRY_VERIFY_WITH_TIMEOUT(s.levelL() > 0.2f, 10000);
  QQuickItem* circle = find(view, "circle");
  const double k = std::min(circle->width(), circle->height()) / 364;
  const QPointF foot = circle->mapToScene(QPointF(circle->width() / 2 - 52 * k, circle->height() / 2 + 12 * k));
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        const QColor c = view.grabWindow().pixelColor((foot * view.devicePixelRatio()).toPoint());
        return c.blue() > 180 && c.red() < 120;
      }(),
      10000);
  QVERIFY(s.gotAudio());

  s.leave();
  QTRY_VERIFY(!find(view, "listenView"));
}

QTEST_MAIN(ListenE2E)
#include "tst_listen_e2e.moc"
