// Renders the listening screen in a real window (Xvfb, OpenGL through llvmpipe, so
// the glows draw) at the sizes of each form, live (with reactions rising) and
// reconnecting, slow, with the reaction picker open and the leave alert, into
// build/screenshots/ for the eye; checks that each layout drew its level display.
#include "ListenDriver.h"

#include "platform/Form.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <tuple>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

void makeLive(Session& s) {
  playLive(s);
  s.setDbL(-6.2f);
  s.setDbR(-9.8f);
  s.setSongSec(83);
  s.setAbOn(true);
  s.setAbClient(true);
  s.setAbAName(QStringLiteral("Mix 4"));
  s.setAacOK(true);
  s.setAutoPick(QStringLiteral("Medium"));
  // Reactions from the session, rising.
  QList<SessionFloat> floats;
  for (const auto& [e, name, x] : {std::tuple{"\U0001F525", "Ann", 0.22}, {"\u2764\uFE0F", "", 0.5},
                                   {"\U0001F44F", "Ben", 0.78}}) {
    SessionFloat f;
    f.e = QString::fromUtf8(e);
    f.name = QString::fromUtf8(name);
    f.x = x;
    floats.append(f);
  }
  s.setFloats(floats);
}

}  // namespace

class ListenScreenshots : public QObject {
  Q_OBJECT
private slots:
  void layouts_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("layout");
    const QList<std::pair<QSize, QString>> sizes =
        isMac() ? QList<std::pair<QSize, QString>>{{{1000, 680}, "wideLayout"}, {{1400, 900}, "wideLayout"}}
                : QList<std::pair<QSize, QString>>{
                      {{390, 844}, "portraitLayout"}, {{844, 390}, "landscapeLayout"}, {{820, 1180}, "wideLayout"}};
    for (const auto& [size, layout] : sizes)
      for (const QString variant : {"live", "reconnecting", "shared", "dropping", "slow", "picking", "leaving"}) {
        // The variants of the framing views show in every form's own sizes.
        const bool framing = variant == QLatin1String("slow") || variant == QLatin1String("picking") ||
                             variant == QLatin1String("leaving");
        if (variant != QLatin1String("live") && variant != QLatin1String("reconnecting") && !framing &&
            layout != QLatin1String("wideLayout"))
          continue;
        if (framing && size == QSize(820, 1180)) continue;
        const QString name = QStringLiteral("listen-%1-%2x%3-%4")
                                 .arg(isMac() ? "desktop" : "phone")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(variant);
        QTest::newRow(qPrintable(name)) << size << variant << layout;
      }
  }

  void layouts() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test starts");
    QFETCH(QSize, size);
    QFETCH(QString, variant);
    QFETCH(QString, layout);

    ListenDriver driver;
    Session& s = *driver.real();
    makeLive(s);
    if (variant == QLatin1String("reconnecting")) s.setState(SessionState{SessionState::connecting, {}});
    if (variant == QLatin1String("shared")) s.setScreenOK(true);  // offered, not yet watched
    if (variant == QLatin1String("slow")) s.setUnstable(true);

    QQuickView view;
    QVERIFY2(loadListenView(view, s), "the screen loads");
    view.resize(size);
    if (variant == QLatin1String("dropping")) view.rootObject()->setProperty("dropHover", true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The reaction picker open, or the leave button asking.
    if (variant == QLatin1String("picking"))
      view.rootObject()->findChild<QObject*>(QStringLiteral("reactButton"))->setProperty("open", true);
    if (variant == QLatin1String("leaving"))
      view.rootObject()->findChild<QObject*>(QStringLiteral("leaveButton"))->setProperty("asking", true);
    QTest::qWait(400);  // some frames of the level display's timeline
    const QImage shot = view.grabWindow();
    QDir().mkpath(SCREENSHOT_DIR);
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QTest::currentDataTag())));

    auto* content = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("layout"));
    QVERIFY(content);
    auto* chosen = content->property("item").value<QQuickItem*>();
    QCOMPARE(chosen->objectName(), layout);
    if (variant == QLatin1String("leaving")) {
      // The alert stands over the level display.
      QVERIFY(view.rootObject()->findChild<QObject*>(QStringLiteral("leaveAlert"))->property("opened").toBool());
      return;
    }
    // The disc of the level display is drawn over the backdrop at its centre.
    auto* circle = chosen->findChild<QQuickItem*>(QStringLiteral("circle"));
    QVERIFY(circle);
    const QPointF centre = circle->mapToScene(QPointF(circle->width() / 2, circle->height() / 2 + 60 * circle->height() / 364));
    const QColor disc = shot.pixelColor((centre * shot.devicePixelRatio()).toPoint());
    QVERIFY2(disc.blue() > disc.red() + 8, qPrintable(disc.name()));  // the accent glow from below
  }
};

QTEST_MAIN(ListenScreenshots)
#include "tst_listen_screenshots.moc"
