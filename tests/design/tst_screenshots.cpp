// Renders the kit and the level display in a real window (Xvfb, OpenGL through
// llvmpipe, so the glows' shader effects run) into build/screenshots/ for the eye,
// and checks that the glows drew at all.
#include "session/SessionFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

class ScreenshotTest : public QObject {
  Q_OBJECT
private slots:
  void gallery()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      QSKIP("needs the X display that scripts/test starts");
    SessionFixture fixture;
    auto session = fixture.make();
    session->setState(SessionState{SessionState::live, {}});
    session->setStarted(true);
    session->setGotAudio(true);
    session->setLevelL(0.62f);
    session->setLevelR(0.35f);
    session->setDbL(-0.05f);
    session->setDbR(-14.2f);
    session->setSongSec(3725);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("testSession"), session.get());
    view.setSource(QUrl(QStringLiteral("qrc:/gallery.qml")));
    QVERIFY(view.rootObject());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(300); // some frames of the displays' timelines
    const QImage shot = view.grabWindow();
    QDir().mkpath(SCREENSHOT_DIR);
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/kit.png")));

    // The ring's white glow shows just outside its capsule.
    auto* ring = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("glowRing"));
    const QPointF outside = ring->mapToScene(QPointF(ring->width() / 2, -2));
    const QColor glow = shot.pixelColor(outside.toPoint() * shot.devicePixelRatio());
    QVERIFY2(glow.lightness() > 14, qPrintable(glow.name())); // the backdrop is 6
  }
};

int main(int argc, char** argv)
{
  // Without a display the test skips; it still needs a platform to start on.
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ScreenshotTest test;
  return WarningGuard::exec(&test, argc, argv);
}
#include "tst_screenshots.moc"
