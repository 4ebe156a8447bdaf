// The chat open over the listening screen in a real window (Xvfb, OpenGL through
// llvmpipe, so the glows draw): the desktop's side panel and the phone's sheet,
// into build/screenshots/ for the eye; checks that the sheet drew its lines.
#include "ChatLines.h"
#include "ListenDriver.h"

#include "platform/Form.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

class ChatScreenshots : public QObject {
  Q_OBJECT
private slots:
  void sheet_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    const QList<QSize> sizes = isMac() ? QList<QSize>{{1000, 680}, {1400, 900}} : QList<QSize>{{390, 844}, {820, 1180}};
    for (const QSize& size : sizes)
      for (const bool empty : {false, true})
        QTest::newRow(qPrintable(QStringLiteral("chat-%1-%2x%3%4")
                                     .arg(isMac() ? "desktop" : "phone")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(empty ? "-empty" : "")))
            << size << empty;
  }

  void sheet() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test starts");
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    ListenDriver driver;
    Session& s = *driver.real();
    s.setStudio(QStringLiteral("Studio A"));
    s.setListeners(3);
    s.setState(SessionState{SessionState::live, {}});
    s.setEverLive(true);
    s.setHelloed(true);
    s.setName(QStringLiteral("Me"));
    if (!empty) {
      s.setMessages(sampleChat(QUrl(QStringLiteral("http://127.0.0.1:9/s/X/"))));
      s.handle(QStringLiteral(R"({"type":"typing","name":"Ann"})"));
    }
    s.setUnread(4);

    QQuickView view;
    QVERIFY2(loadListenView(view, s), "the screen loads");
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(200);
    const QImage closed = view.grabWindow();
    s.setChatOpen(true);
    QTest::qWait(500);  // the sheet's rise and some frames of the typing dots
    const QImage shot = view.grabWindow();
    QDir().mkpath(SCREENSHOT_DIR);
    QVERIFY(closed.save(QStringLiteral(SCREENSHOT_DIR "/%1-closed.png").arg(QTest::currentDataTag())));
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QTest::currentDataTag())));

    QCOMPARE(s.unread(), 0);  // shown, so read
    auto* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("chatList"));
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->property("count").toInt(), empty ? 0 : 6);
    auto* hint = list->findChild<QQuickItem*>(QStringLiteral("chatHint"));
    QCOMPARE(hint->isVisible(), empty);
  }
};

QTEST_MAIN(ChatScreenshots)
#include "tst_chat_screenshots.moc"
