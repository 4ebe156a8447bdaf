// Screenshots of the join screen, idle, finding and after an error, in a real window
// on the X display that scripts/test starts (OpenGL through llvmpipe, so the glows
// draw), saved in build/screenshots/ for the eye. Checks that the glows and the
// warning row's tint drew at all.
#include "join/PictureCamera.h"
#include "join/QRPictures.h"
#include "join/ViewSessions.h"

#include "platform/Form.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)

namespace {
// The backdrop's grey level; a glow lifts the pixels beside a button above it.
constexpr int kBackdropLightness = 6;
}  // namespace

class JoinScreenshots : public QObject {
  Q_OBJECT

private slots:
  void shots_data()
  {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QSize>("size");
    const QSize window = isMac() ? QSize(1000, 680) : QSize(390, 844);
    QTest::newRow("idle") << "idle" << window;
    QTest::newRow("finding") << "finding" << window;
    QTest::newRow("error") << "error" << window;
    if (!isMac())
      QTest::newRow("landscape") << "error" << QSize(844, 390);
  }

  void scanner_data();
  void scanner();

  void shots()
  {
    QFETCH(QString, state);
    QFETCH(QSize, size);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      QSKIP("needs the X display that scripts/test starts");
    ViewSessions sessions;
    QObject* session = sessions.make({{"name", "Ana"}, {"lastLink", "night owl"}});
    auto* s = qobject_cast<Session*>(session);
    if (state == QLatin1String("finding"))
      s->join(QString::fromLatin1(ViewSessions::kSilentName), false);
    if (state == QLatin1String("error")) {
      s->join(QStringLiteral("night owl"), false);
      QTRY_COMPARE(s->state().kind, SessionState::error);
    }

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setInitialProperties({{"session", QVariant::fromValue(session)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(SHOT_QML)));
    QVERIFY2(view.rootObject(), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Frames of the level display's idle animation; after an error, also the scroll
    // that brings the warning and the Join button into view.
    QTest::qWait(state == QLatin1String("error") ? 1000 : 400);
    const QImage shot = view.grabWindow();
    QDir().mkpath(SCREENSHOT_DIR);
    const QString form = isMac() ? QStringLiteral("desktop") : QStringLiteral("phone");
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/join-%1-%2.png").arg(form, tag)));

    const auto pixel = [&](QQuickItem* item, QPointF at) {
      return shot.pixelColor((item->mapToScene(at) * shot.devicePixelRatio()).toPoint());
    };
    // The join button's accent glow shows just above it, in the gap to the field.
    auto* join = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("joinButton"));
    QVERIFY(join);
    const QColor glow = pixel(join, QPointF(join->width() / 2, -2));
    QVERIFY2(glow.blue() > kBackdropLightness + 8, qPrintable(glow.name()));
    if (state == QLatin1String("error")) {
      auto* row = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("errorRow"));
      QVERIFY(row && row->isVisible());
      const QColor tint = pixel(row, QPointF(row->width() - 6, row->height() / 2));
      QVERIFY2(tint.red() > tint.blue() + 8, qPrintable(tint.name()));  // amber, not grey
    }
  }
};

// The QR scanner over the join screen: the camera's picture behind the viewfinder,
// and the note shown when there is no camera.
void JoinScreenshots::scanner_data()
{
  QTest::addColumn<bool>("camera");
  QTest::newRow("scanning") << true;
  QTest::newRow("no camera") << false;
}

void JoinScreenshots::scanner()
{
  QFETCH(bool, camera);
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    QSKIP("needs the X display that scripts/test starts");
  PictureScene scene;
  // A barcode of another kind: the scanner reads none, so it stays open.
  scene.picture = QRPictures::frame({{QRPictures::code("12345678", 300, ZXing::BarcodeFormat::Code128), {170, 200}}});
  if (camera)
    PictureCamera::install(scene);
  else
    CameraSource::installSystemCameras(nullptr);
  ViewSessions sessions;
  QObject* session = sessions.make({{"name", "Ana"}});
  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setInitialProperties({{"session", QVariant::fromValue(session)}});
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setSource(QUrl::fromLocalFile(QStringLiteral(SHOT_QML)));
  QVERIFY(view.rootObject());
  view.resize(isMac() ? QSize(1000, 680) : QSize(390, 844));
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  auto* scan = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("scanButton"));
  QVERIFY(scan);
  QTest::mouseClick(&view, Qt::LeftButton, {}, scan->mapToScene(QPointF(scan->width() / 2, scan->height() / 2)).toPoint());
  if (camera) {
    QTRY_VERIFY(PictureCamera::scene().running);
    PictureCamera::deliver();
  }
  QTest::qWait(400);
  const QImage shot = view.grabWindow();
  CameraSource::installSystemCameras(nullptr);
  const QString form = isMac() ? QStringLiteral("desktop") : QStringLiteral("phone");
  QVERIFY(shot.save(QStringLiteral(SCREENSHOT_DIR "/qr-%1-%2.png").arg(form, QString::fromLatin1(QTest::currentDataTag()))));
  const QColor corner = shot.pixelColor(4, 10);
  if (camera) {
    // The camera's picture fills the sheet: its background reaches the edge.
    QVERIFY2(qAbs(corner.red() - 70) < 8 && qAbs(corner.blue() - 60) < 8, qPrintable(corner.name()));
  } else {
    QCOMPARE(corner, QColor(Qt::black));
  }
}

QTEST_MAIN(JoinScreenshots)
#include "tst_join_screenshots.moc"
