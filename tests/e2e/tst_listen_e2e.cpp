// The listening screen end to end: the app's root view over the app's real session,
// joined by the studio's local address against the test studio on 127.0.0.1, let in
// through the password alert with a typed password (a wrong one first), then live
// with the studio line, the LIVE marker and moving level meters; then the quality,
// A/B and latency choices act on the live session.
#include "SessionStudio.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)

namespace {

const QString kPassword = QStringLiteral("Open sesame");

QQuickItem* find(QQuickView& view, const char* name) {
  return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

// The text of a named item; none while the item is not made yet (the screens are
// made as they are first needed, on a slow machine well after the join).
QString textOf(QQuickView& view, const char* name) {
  QQuickItem* item = find(view, name);
  return item ? item->property("text").toString() : QString();
}

// Scrolls the screen's column so that `item` stands in its middle.
void scrollTo(QQuickItem* item) {
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (p->objectName() != QLatin1String("mainScroll")) continue;
    auto* content = p->property("contentItem").value<QQuickItem*>();
    const double y = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
    const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
    p->setProperty("contentY", std::clamp(y - p->height() / 2, 0.0, most));
    return;
  }
}

void click(QQuickView& view, QQuickItem* item) {
  QVERIFY(item && item->isVisible());
  scrollTo(item);
  QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The layout shown now (one just replaced may not be gone yet); none while the
// listening screen's Loader has not made it.
QQuickItem* layout(QQuickView& view) {
  QQuickItem* loader = find(view, "layout");
  return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}
QQuickItem* inLayout(QQuickView& view, const char* name) {
  QQuickItem* shown = layout(view);
  return shown ? shown->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}
// A visual descendant by name (a Repeater's items are not its QObject children).
QQuickItem* findItem(QQuickItem* root, const QString& name) {
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name) return child;
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}
// Item `index` of the choice named `choice`.
QQuickItem* choiceItem(QQuickView& view, const char* choice, int index) {
  QQuickItem* c = inLayout(view, choice);
  return c ? findItem(c, QStringLiteral("pill%1").arg(index)) : nullptr;
}

// Waits for the password alert and answers it with `password`, typed key by key.
void answerAlert(QQuickView& view, const QString& password, const QString& message) {
  QTRY_VERIFY(find(view, "passwordField") && find(view, "passwordField")->isVisible());
  QTRY_VERIFY(find(view, "passwordField")->hasActiveFocus());
  QCOMPARE(find(view, "passwordMessage")->property("text").toString(), message);
  for (const QChar c : password) QTest::keyClick(&view, c.toLatin1());
  click(view, find(view, "passwordJoin"));
}

}  // namespace

class ListenE2E : public QObject {
  Q_OBJECT

private slots:
  void passwordThenLive();
  void leaveThroughTheTopBar();
};

void ListenE2E::passwordThenLive() {
  TestStudio::Options options;
  options.admission = TestStudio::Admission::password;
  options.password = kPassword;
  options.sound = AudioStream::Sound::loop;
  // The studio compares its mix with a reference and lets the listener switch.
  options.hello = {{"ab", QJsonObject{{"ready", true}, {"client", true}, {"name", "Ref"}}}};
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
  QTRY_COMPARE(textOf(view, "statusLine"), QString("This session has a password."));

  answerAlert(view, QStringLiteral("guess"), QStringLiteral("Ask the studio for the password."));
  QTRY_COMPARE(textOf(view, "statusLine"), QString("That password didn't work."));
  QVERIFY(!find(view, "passwordField")->isVisible());  // closed until it asks again
  answerAlert(view, kPassword, QStringLiteral("That password didn't work. Try again."));

  QTRY_COMPARE(s.state().kind, Session::State::live);
  QVERIFY(!find(view, "passwordField")->isVisible());
  QTRY_COMPARE(textOf(view, "caption"), QString("LIVE"));
  QTRY_VERIFY(find(view, "studioLine") && find(view, "studioLine")->isVisible());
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

  // In a desktop window, the controls reach the studio: the listener's format and
  // A/B side arrive there, and the lit items follow.
  view.resize(1000, 680);
  QTRY_VERIFY(layout(view) && layout(view)->objectName() == QLatin1String("wideLayout"));
  StudioConnection* c = f.studio.latest();
  click(view, choiceItem(view, "quality", 2));
  QTRY_COMPARE(c->format(), QString("s16"));
  QCOMPARE(inLayout(view, "quality")->property("selected").toInt(), 2);
  click(view, choiceItem(view, "compare", 1));
  QTRY_COMPARE(c->texts("ab").size(), 1);
  QCOMPARE(c->texts("ab").first().value("b").toBool(), true);
  QCOMPARE(inLayout(view, "compare")->property("selected").toInt(), 1);
  click(view, choiceItem(view, "latency", 3));
  QCOMPARE(s.latency(), 3);
  QCOMPARE(inLayout(view, "latencyCaption")->property("t").toString(), QString("LATENCY"));

  s.leave();
  QTRY_VERIFY(!find(view, "listenView"));
}

// The top bar's leave button asks first; its "Leave" ends the session, the studio
// sees the listener go, and the join screen comes back.
void ListenE2E::leaveThroughTheTopBar() {
  SessionStudio f;
  Session& s = *f.session;

  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&s)}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/App/RootView.qml")));
  QVERIFY(view.rootObject());
  view.resize(1000, 680);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  QTRY_VERIFY(find(view, "listenView"));
  QTRY_VERIFY(inLayout(view, "leaveButton"));  // the screen's layout is made between frames
  StudioConnection* c = f.studio.latest();
  QVERIFY(c && c->isOpen());

  click(view, inLayout(view, "leaveButton"));
  QTRY_VERIFY(find(view, "leaveConfirm") && find(view, "leaveConfirm")->isVisible());
  QCOMPARE(s.state().kind, Session::State::live);  // nothing before the answer
  click(view, find(view, "leaveConfirm"));

  QTRY_VERIFY(!find(view, "listenView"));
  QVERIFY(find(view, "joinView"));
  QCOMPARE(s.state().kind, Session::State::idle);
  QTRY_VERIFY(!c->isOpen());
  QCOMPARE(c->closeCode(), 1001);
}

QTEST_MAIN(ListenE2E)
#include "tst_listen_e2e.moc"
