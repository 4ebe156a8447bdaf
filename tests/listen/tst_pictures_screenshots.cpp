// Renders the listening screen with pictures showing, and the full-screen viewer,
// in a real window (Xvfb, OpenGL through llvmpipe: rounded pictures, shadows) at
// the sizes of each form, into build/screenshots/ for the eye; checks that the
// studio's screen picture is drawn where the view says it is.
#include "ChatLines.h"
#include "PictureDriver.h"

#include "platform/Form.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

class PicturesScreenshots : public QObject {
  Q_OBJECT
private slots:
  void shots_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("variant");
    const QList<QSize> sizes = isMac() ? QList<QSize>{{1000, 680}, {1400, 900}, {1440, 900}, {800, 420}}
                                       : QList<QSize>{{390, 844}, {844, 390}, {800, 420}};
    for (const QSize& size : sizes)
      for (const QString variant : {"screen", "camera", "viewer", "chat"})
        QTest::newRow(qPrintable(QStringLiteral("pictures-%1-%2x%3-%4")
                                     .arg(isMac() ? "desktop" : "phone")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(variant)))
            << size << variant;
  }

  void shots() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test starts");
    QFETCH(QSize, size);
    QFETCH(QString, variant);

    PictureDriver driver;
    Session& s = *driver.real();
    s.setStudio(QStringLiteral("Studio A"));
    s.setListeners(3);
    driver.live();
    s.setScreenOK(true);
    s.setVideoOpen(true);
    if (variant != QLatin1String("camera")) driver.screen(1280, 720);
    driver.camera(640, 480);
    driver.ownCamera(true, 240, 320);

    QQuickView view;
    QVERIFY2(loadListenView(view, s), "the screen loads");
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Once the window is up, so that a slow start does not make Ann's picture stale.
    if (variant != QLatin1String("camera")) {
      driver.peer(4, QStringLiteral("Ann"));
      driver.peer(9, QStringLiteral("Bo"), 5);  // stale: "Video paused"
    }
    if (variant == QLatin1String("viewer")) s.setFullId(QStringLiteral("s"));
    if (variant == QLatin1String("chat")) {  // beside the pictures, the narrowest main column
      s.setMessages(sampleChat(QUrl(QStringLiteral("http://127.0.0.1:9/s/X/"))));
      s.setChatOpen(true);
    }
    QTest::qWait(1300);  // the stale cover's first look, and the level display's frames
    const QImage shot = view.grabWindow();
    QDir().mkpath(SCREENSHOT_DIR);
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QTest::currentDataTag())));

    if (variant == QLatin1String("chat") && !isMac()) return;  // the sheet stands over the pictures
    // The main picture shows its pattern's colour near its top edge.
    const QString name = variant == QLatin1String("viewer") ? QStringLiteral("bigImage")
                         : variant == QLatin1String("camera") ? QStringLiteral("cameraPicture")
                                                              : QStringLiteral("screenPicture");
    auto* picture = view.rootObject()->findChild<QQuickItem*>(name);
    QVERIFY2(picture, qPrintable(name));
    const qreal w = picture->property(variant == QLatin1String("viewer") ? "paintedWidth" : "drawnWidth").toReal();
    QVERIFY(w > 0);
    const QPointF at = picture->mapToScene(QPointF(picture->width() / 2, picture->height() / 2 - w * 0.2));
    const QColor c = shot.pixelColor((at * shot.devicePixelRatio()).toPoint());
    const QColor want = variant == QLatin1String("camera") ? QColor(150, 70, 60) : QColor(40, 90, 160);
    QVERIFY2(std::abs(c.red() - want.red()) < 12 && std::abs(c.blue() - want.blue()) < 12,
             qPrintable(c.name() + QStringLiteral(" at ") + QString::number(at.x()) + "," + QString::number(at.y())));
  }
};

QTEST_MAIN(PicturesScreenshots)
#include "tst_pictures_screenshots.moc"
