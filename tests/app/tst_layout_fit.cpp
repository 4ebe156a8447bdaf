// The listening screen and the join screen at every size their layouts tell apart,
// with the chat open and closed and pictures on and off: every shown control lies
// inside the window and its column, none over another at rest or scrolled to the
// end, no text is cut, and a view that can scroll shows its scroll bar. Run once per
// form.
#include "LayoutFit.h"

#include "app/CorvintaleApp.h"

#include "join/ViewSessions.h"
#include "listen/ChatLines.h"
#include "listen/PictureDriver.h"

#include "platform/Form.h"

#include <QDir>
#include <functional>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

// The sizes the layouts tell apart in each form: the desktop from its smallest
// window through the chat panel's and the main column's bends; the phone form on
// both sides of the wide, landscape and portrait bounds, phones and tablets.
QList<QSize> sizes() {
  if (isMac()) return {{1000, 680}, {1040, 680}, {1308, 800}, {1360, 850}, {1440, 900}, {1920, 1080}};
  return {{320, 568}, {375, 667}, {390, 844}, {500, 500}, {650, 1000}, {699, 500}, {700, 499}, {700, 500},
          {800, 420}, {844, 390}, {820, 1180}, {1000, 680}, {1180, 820}};
}

QString tag(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// A live session as a listener sees it mid-session, with the A/B comparison, the
// camera allowed and talk-back on.
void makeLive(PictureDriver& d) {
  Session& s = *d.real();
  s.setStudio(QStringLiteral("Studio A"));
  s.setListeners(3);
  d.live();
  s.setEverLive(true);
  s.setGotAudio(true);
  s.setAbOn(true);
  s.setAbClient(true);
  s.setAbAName(QStringLiteral("Mix 4"));
  s.setAacOK(true);
  s.setAutoPick(QStringLiteral("Medium"));
  s.setCamAllowed(true);
  s.setTalkOK(true);
  s.setName(QStringLiteral("Me"));
}

// The studio's screen and camera, the own camera and two other listeners.
void showPictures(PictureDriver& d) {
  Session& s = *d.real();
  s.setScreenOK(true);
  s.setVideoOpen(true);
  d.screen(1280, 720);
  d.camera(640, 480);
  d.ownCamera(true, 240, 320);
  d.peer(4, QStringLiteral("Ann"));
  d.peer(9, QStringLiteral("Bo"));
}

// The chat's sample lines and a small file the studio posted.
QList<Session::Msg> chatLines(const QString& fileName) {
  QList<Session::Msg> lines = sampleChat(QUrl(QStringLiteral("http://127.0.0.1:9/s/X/")));
  Session::Msg posted;
  posted.who = QStringLiteral("Studio");
  posted.text = fileName;
  posted.file = QUrl(QStringLiteral("http://127.0.0.1:9/s/X/file/2/") + fileName);
  posted.size = 39;
  lines << posted;
  return lines;
}

// A live session, with the chat open holding a file line and the pictures shown
// where asked.
Session& liveWith(PictureDriver& driver, bool chat, bool pictures) {
  makeLive(driver);
  Session& s = *driver.real();
  if (pictures) showPictures(driver);
  if (chat) {
    s.setMessages(chatLines(QStringLiteral("notes.txt")));
    s.setChatOpen(true);
  }
  return s;
}

// The screen as the app's root view builds it: asynchronously, between frames (so
// what is measured only once shown, such as a popup's content, is not yet).
std::unique_ptr<QQuickView> show(const QString& url, QObject* session, const QSize& size) {
  auto view = std::make_unique<QQuickView>();
  view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view->setResizeMode(QQuickView::SizeRootObjectToView);
  auto* component = new QQmlComponent(view->engine(), view.get());
  component->setData("import QtQuick\n"
                     "Loader {\n"
                     "  required property QtObject session\n"
                     "  required property url screen\n"
                     "  asynchronous: true\n"
                     "  Component.onCompleted: setSource(screen, { session: session })\n"
                     "}\n",
                     QUrl());
  QObject* loader = component->createWithInitialProperties(
      {{QStringLiteral("session"), QVariant::fromValue(session)}, {QStringLiteral("screen"), QUrl(url)}});
  if (!loader) return {};
  view->setContent(QUrl(), component, loader);
  view->resize(size);
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return {};
  constexpr int kReady = 1;  // Loader.Ready
  if (!QTest::qWaitFor([&] { return loader->property("status").toInt() == kReady; })) return {};
  return view;
}

// Opens each popup of what shows (menus, alerts, pickers) in turn and checks the
// window while it is open: the faults it adds.
void addPopupFaults(QQuickView& view, LayoutFit& fit, QStringList& faults) {
  for (QObject* popup : fit.popups()) {
    // Where it settles counts, not its way in and out.
    popup->setProperty("enter", QVariant::fromValue<QObject*>(nullptr));
    popup->setProperty("exit", QVariant::fromValue<QObject*>(nullptr));
    const QString what = popup->objectName().isEmpty() ? QString::fromLatin1(popup->metaObject()->className())
                                                        : popup->objectName();
    QMetaObject::invokeMethod(popup, "open");
    if (!QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) {
      faults << what + QStringLiteral(" does not open");
      continue;
    }
    QTest::qWait(50);
    view.grabWindow().save(QStringLiteral(SCREENSHOT_DIR "/fit-%1-%2-%3-%4.png")
                               .arg(isMac() ? "desktop" : "phone", QString::fromLatin1(QTest::currentTestFunction()),
                                    QString::fromLatin1(QTest::currentDataTag()), what));
    for (const QString& f : fit.faults())
      if (!faults.contains(f) && !faults.contains(QStringLiteral("scrolled to the end: ") + f))
        faults << QStringLiteral("with %1 open: %2").arg(what, f);
    QMetaObject::invokeMethod(popup, "close");
    if (!QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }))
      faults << what + QStringLiteral(" does not close");
  }
}

// Checks the window at rest, scrolled to the end and with each popup open; the
// faults of all, once each. What it checked at rest is kept in build/screenshots/
// for the eye.
QStringList faultsOf(QQuickView& view) {
  // The phone's chat sheet covers the screen under it by design.
  const QStringList covers{QStringLiteral("chatSheetPanel")};
  QTest::qWait(400);  // layouts settle, loaders finish, the phone's chat sheet has risen
  QDir().mkpath(SCREENSHOT_DIR);
  view.grabWindow().save(QStringLiteral(SCREENSHOT_DIR "/fit-%1-%2-%3.png")
                             .arg(isMac() ? "desktop" : "phone", QString::fromLatin1(QTest::currentTestFunction()),
                                  QString::fromLatin1(QTest::currentDataTag())));
  LayoutFit fit(&view, QStringList{QStringLiteral("mainStack")}, covers);
  QStringList faults = fit.faults();
  fit.scrollAllToEnd();
  QTest::qWait(50);
  for (const QString& f : fit.faults())
    if (!faults.contains(f)) faults << QStringLiteral("scrolled to the end: ") + f;
  addPopupFaults(view, fit, faults);
  return faults;
}

}  // namespace

class LayoutFitTest : public QObject {
  Q_OBJECT
private slots:
  void listening_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("chat");
    QTest::addColumn<bool>("pictures");
    for (const QSize& size : sizes())
      for (const bool chat : {false, true})
        for (const bool pictures : {false, true})
          QTest::newRow(qPrintable(tag(size) + (chat ? "-chat" : "") + (pictures ? "-pictures" : "")))
              << size << chat << pictures;
  }
  void listening() {
    QFETCH(QSize, size);
    QFETCH(bool, chat);
    QFETCH(bool, pictures);
    PictureDriver driver;
    Session& s = liveWith(driver, chat, pictures);
    auto view = show(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml"), &s, size);
    QVERIFY(view);
    const QStringList faults = faultsOf(*view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  // The desktop's first window on a 1440 x 900 screen shows the whole listening
  // screen without scrolling (the minimum window may scroll).
  void defaultWindow_data() {
    QTest::addColumn<bool>("chat");
    QTest::addColumn<bool>("pictures");
    QTest::newRow("alone") << false << false;
    QTest::newRow("chat") << true << false;
    QTest::newRow("pictures") << false << true;
    QTest::newRow("chat-pictures") << true << true;
  }
  void defaultWindow() {
    if (!isMac()) QSKIP("the desktop's window");
    QFETCH(bool, chat);
    QFETCH(bool, pictures);
    PictureDriver driver;
    Session& s = liveWith(driver, chat, pictures);
    constexpr int kMenuBar = 26;
    auto view = show(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml"), &s,
                     CorvintaleApp::defaultScreensSize(QSize(1440, 900), kMenuBar));
    QVERIFY(view);
    QTest::qWait(400);
    LayoutFit fit(view.get());
    const QStringList scrolling = fit.scrolling();
    QVERIFY2(scrolling.isEmpty(), qPrintable(scrolling.join(QLatin1Char('\n'))));
  }

  // A file name too long for its card keeps its start and its extension.
  void longFileName() {
    PictureDriver driver;
    makeLive(driver);
    Session& s = *driver.real();
    showPictures(driver);
    s.setMessages(chatLines(QStringLiteral("very long name of the session notes.txt")));
    s.setChatOpen(true);
    auto view = show(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml"), &s, sizes().first());
    QVERIFY(view);
    QQuickItem* name = nullptr;
    // List rows are items of the list, not its children: walk the item tree.
    const std::function<void(QQuickItem*)> find = [&](QQuickItem* i) {
      if (i->objectName() == QLatin1String("fileName") &&
          i->property("name").toString().startsWith(QLatin1String("very")))
        name = i;
      for (QQuickItem* c : i->childItems()) find(c);
    };
    // The chat's rows are made as they come into view: show its end, the file's line.
    auto* list = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("chatList"));
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() > 0);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTRY_VERIFY((find(view->contentItem()), name));
    const QString shown = name->property("text").toString();
    QVERIFY2(shown.startsWith(QLatin1String("very")) && shown.endsWith(QLatin1String(".txt")) &&
                 shown.contains(QChar(0x2026)),
             qPrintable(shown));
    const QStringList faults = faultsOf(*view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  // A phone on its side (and a short desktop window): the camera strip gives way
  // and the main picture keeps the larger share of the pictures' height.
  void landscapePicture() {
    PictureDriver driver;
    makeLive(driver);
    showPictures(driver);
    auto view = show(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml"), driver.real(), QSize(800, 420));
    QVERIFY(view);
    auto* place = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("picturesPlace"));
    QVERIFY(place);
    auto* main = place->findChild<QQuickItem*>(QStringLiteral("mainRow"));
    QVERIFY(main);
    QTRY_VERIFY2(main->height() >= 0.5 * place->height(),
                 qPrintable(QStringLiteral("%1 of %2").arg(main->height()).arg(place->height())));
  }

  void join_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("before");  // the session failed before the screen opened
    for (const QSize& size : sizes()) {
      QTest::newRow(qPrintable(tag(size))) << size << false << false;
      QTest::newRow(qPrintable(tag(size) + "-error")) << size << true << false;
      QTest::newRow(qPrintable(tag(size) + "-opened-on-error")) << size << true << true;
    }
  }
  void join() {
    QFETCH(QSize, size);
    QFETCH(bool, error);
    QFETCH(bool, before);
    ViewSessions sessions;
    QObject* session = sessions.make({{"name", "Ana"}, {"lastLink", "night owl"}});
    auto* s = qobject_cast<Session*>(session);
    auto fail = [&] {
      s->join(QStringLiteral("night owl"), false);
      return QTest::qWaitFor([&] { return s->state().kind == SessionState::error; });
    };
    if (before) QVERIFY(fail());
    auto view = show(QStringLiteral("qrc:/qt/qml/Corvintale/Join/JoinView.qml"), session, size);
    QVERIFY(view);
    if (error) {
      if (!before) QVERIFY(fail());
      // The warning and the button that retries come into view.
      auto* row = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("errorRow"));
      auto* button = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("joinButton"));
      const QRectF window(QPointF(), view->size());
      for (QQuickItem* i : {row, button})
        QTRY_VERIFY2(window.contains(i->mapRectToScene(QRectF(0, 0, i->width(), i->height()))),
                     qPrintable(i->objectName()));
    }
    const QStringList faults = faultsOf(*view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(LayoutFitTest)
#include "tst_layout_fit.moc"
