// Renders the action row in a real window (Xvfb, OpenGL through llvmpipe, so the
// glows draw) in its states, into build/screenshots/ for the eye; checks that the
// lit controls are filled with the accent and the unlit ones are dark.
#include "ListenDriver.h"

#include "platform/Form.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

namespace {

// The colour at the centre of the child `name`, left of its centre by `dx`.
QColor at(const QImage& shot, QQuickItem* root, const char* name, qreal dx = 0) {
  auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
  const QPointF p = item->mapToScene(QPointF(item->width() / 2 + dx, item->height() / 2));
  return shot.pixelColor((p * shot.devicePixelRatio()).toPoint());
}

bool accent(const QColor& c) { return c.blue() > 150 && c.blue() > c.red() + 60; }
bool dark(const QColor& c) { return c.red() < 40 && c.green() < 40 && c.blue() < 50; }

}  // namespace

class ActRowShots : public QObject {
  Q_OBJECT
private slots:
  void states_data() {
    QTest::addColumn<bool>("camOn");
    QTest::addColumn<bool>("talking");
    QTest::addColumn<bool>("mono");
    QTest::addColumn<bool>("talkOK");
    const QString form = isMac() ? "desktop" : "phone";
    QTest::newRow(qPrintable("actrow-" + form + "-off")) << false << false << false << true;
    QTest::newRow(qPrintable("actrow-" + form + "-talk-disabled")) << false << false << false << false;
    QTest::newRow(qPrintable("actrow-" + form + "-all-lit")) << true << true << true << true;
  }

  void states() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test starts");
    QFETCH(bool, camOn);
    QFETCH(bool, talking);
    QFETCH(bool, mono);
    QFETCH(bool, talkOK);
    ListenDriver driver;
    Session& s = *driver.real();
    s.setCamOn(camOn);
    s.setTalking(talking);
    s.setMono(mono);
    s.setTalkOK(talkOK);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&s)}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(SCENE)));
    QVERIFY2(view.rootObject(), "the row loads");
    view.resize(isMac() ? QSize(520, 120) : QSize(390, 120));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(100);
    const QImage shot = view.grabWindow();
    QDir().mkpath(SCREENSHOT_DIR);
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QTest::currentDataTag())));

    QQuickItem* root = view.rootObject();
    // Beside the symbol or word, the face shows its fill.
    QCOMPARE(accent(at(shot, root, "camButton", 20)), camOn);
    QCOMPARE(accent(at(shot, root, "monoButton", 22)), mono);
    auto* talk = root->findChild<QQuickItem*>(QStringLiteral("talkButton"));
    QCOMPARE(accent(at(shot, root, "talkButton", -talk->width() / 2 + 12)), talking);
    if (!talking && talkOK) QVERIFY(dark(at(shot, root, "talkButton", -talk->width() / 2 + 12)));
  }
};

QTEST_MAIN(ActRowShots)
#include "tst_actrow_shots.moc"
