// The QR scanner: codes read from synthetic camera pictures, the rule for a batch
// of codes, and the scanner sheet on the join screen over a real session: a code
// joins the test studio with the QR flag; no usable camera shows the access note.
#include "PictureCamera.h"
#include "QRPictures.h"
#include "e2e/SessionStudio.h"
#include "join/QRCameraView.h"
#include "join/QRReader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the static QML plugins by name, so that the linker keeps them and the engine can
// resolve the modules' imports at run time.
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)

using Pictures = QList<QPair<QImage, QPoint>>;
using Facing = CameraSource::Facing;
// QTest::addColumn and QFETCH carry their values as metatypes. PictureCamera::Scene, used in the
// tables below, is an alias of PictureScene, so declaring that one type covers both spellings.
Q_DECLARE_METATYPE(QList<QStringList>)
Q_DECLARE_METATYPE(PictureScene)

namespace {

// Each row of denied() expects this same sentence, whatever the reason the camera is unusable.
const QString kDenied =
    QStringLiteral("Camera access is off. Turn it on in Settings › Palvorenix to scan the studio's QR code.");

// Depth first through the visual tree (childItems), not through QObject children, whose parents
// can differ for items that a loader or a popup creates. The root itself is not tested. With
// duplicate names the first one met wins; null when there is none.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name) return child;
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// The join screen over a session, in a desktop-sized window.
struct JoinScreen {
  QQuickView view;
  // The session must outlive the view that shows it, so the tests declare it before the screen.
  // Failures end in qFatal because QVERIFY would only return from the constructor and let the test
  // carry on with a broken screen.
  explicit JoinScreen(Session& s) {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource(), which creates the root object and applies the initial
    // properties to it.
    view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&s)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/Join/JoinView.qml")));
    if (!view.rootObject()) qFatal("the join screen did not load");
    view.resize(1000, 760);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) qFatal("the join screen did not show");
  }
  // Looks the item up afresh on each call, since parts of the sheet come and go. The search starts
  // at contentItem, the parent of the QML root, so the root can be found too.
  QQuickItem* item(const char* name) const { return findItem(view.contentItem(), QLatin1String(name)); }
  // Clicks the item's centre. False when the item is missing or hidden, so callers wrap it in
  // QVERIFY; true says only that the click was sent, not that anything reacted.
  bool click(const char* name) {
    QQuickItem* i = item(name);
    if (!i || !i->isVisible()) return false;
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    return true;
  }
  // Null in two cases: the loader does not exist, or it exists and holds no item.
  QQuickItem* camera() const {
    QQuickItem* loader = item("qrCamera");
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
  }
  bool scanning() const { return view.rootObject()->property("scanning").toBool(); }
};

}  // namespace

class QRScanner : public QObject {
  Q_OBJECT

private slots:
  // Runs after every test function and data row, also when a check has failed and returned early,
  // so no test's cameras reach the next. The "no camera source" row relies on it.
  void cleanup() { CameraSource::installSystemCameras(nullptr); }
  void reads_data();
  void reads();
  void batches_data();
  void batches();
  void scannedCodeJoins();
  void closedBeforeACode();
  void picturesWhileReadingAreSkipped();
  void denied_data();
  void denied();
};

// reads() sorts what was read, so rows with several texts must list them in sorted order.
void QRScanner::reads_data() {
  using namespace QRPictures;
  QTest::addColumn<QImage>("picture");
  QTest::addColumn<QStringList>("texts");
  const QString link = QStringLiteral("palvorenix://listen.example/s/K7Q2?qr=1&m=ABCDEF");
  QTest::newRow("a session link") << frame({{code(link), {200, 120}}}) << QStringList{link};
  QTest::newRow("a studio name") << frame({{code("Harbour Sound"), {200, 120}}}) << QStringList{"Harbour Sound"};
  QTest::newRow("a name beyond ASCII") << frame({{code("Café Ström ♪"), {200, 120}}})
                                       << QStringList{"Café Ström ♪"};
  QTest::newRow("small, off-centre") << frame({{code("studio", 110), {500, 350}}}) << QStringList{"studio"};
  // frame() draws in four-byte RGB32; this row gives the reader another pixel layout.
  QTest::newRow("three-byte pixels") << frame({{code("studio"), {200, 120}}}).convertToFormat(QImage::Format_RGB888)
                                     << QStringList{"studio"};
  QTest::newRow("two codes") << frame({{code("left", 200), {20, 140}}, {code("right", 200), {400, 140}}})
                             << QStringList{"left", "right"};
  // noise() uses a fixed seed, so each run sees the same picture.
  QTest::newRow("noise") << noise() << QStringList{};
  QTest::newRow("nothing in view") << frame({}) << QStringList{};
  QTest::newRow("another kind of code") << frame({{code("12345678", 300, ZXing::BarcodeFormat::Code128), {150, 200}}})
                                        << QStringList{};
  QTest::newRow("no picture") << QImage() << QStringList{};
}

void QRScanner::reads() {
  QFETCH(QImage, picture);
  QFETCH(QStringList, texts);
  QStringList read = QRReader::read(picture);
  read.sort();  // the reader's order across a picture is its own
  QCOMPARE(read, texts);
}

// Each row feeds its batches in turn to one view. In "once only" the first batch yields "a" and
// the later "b" and "a" yield nothing; an empty batch does not use up that single find.
void QRScanner::batches_data() {
  QTest::addColumn<QList<QStringList>>("batches");
  QTest::addColumn<QStringList>("found");
  QTest::newRow("one code") << QList<QStringList>{{"a"}} << QStringList{"a"};
  QTest::newRow("after an empty batch") << QList<QStringList>{{}, {"a"}} << QStringList{"a"};
  QTest::newRow("first of two") << QList<QStringList>{{"a", "b"}} << QStringList{"a"};
  QTest::newRow("once only") << QList<QStringList>{{"a"}, {"b"}, {"a"}} << QStringList{"a"};
  // An empty first text spoils its batch, whatever follows it.
  QTest::newRow("empty first text") << QList<QStringList>{{"", "b"}, {"c"}} << QStringList{"c"};
}

void QRScanner::batches() {
  QFETCH(QList<QStringList>, batches);
  QRCameraView view;  // never completed: no camera is opened
  QSignalSpy found(&view, &QRCameraView::found);
  for (const QStringList& b : batches) view.handle(b);
  QStringList got;
  // One entry per emission, so a second found() would make the list longer and fail the
  // comparison.
  for (const auto& args : found) got << args.first().toString();
  // QTEST fetches the column "found" by itself; a QFETCH would declare a variable that clashes
  // with the spy.
  QTEST(got, "found");
}

// The code replaces the typed link, joins the studio with the QR flag (so the
// microphone stays off), stops the camera and closes the sheet.
void QRScanner::scannedCodeJoins() {
  SessionStudio f;
  Session& s = *f.session;
  JoinScreen screen(s);
  screen.view.rootObject()->setProperty("link", "some typed text");
  PictureCamera::Scene scene;
  scene.picture = QRPictures::frame({{QRPictures::code(f.localAddress()), {200, 120}}});
  // Must be in place before the click, as opening the scanner is what asks for a camera.
  PictureCamera::install(scene);

  QVERIFY(screen.click("scanButton"));
  QVERIFY(screen.scanning());
  QTRY_VERIFY(screen.camera() && screen.camera()->property("running").toBool());
  QVERIFY(screen.item("viewfinder")->isVisible());
  QCOMPARE(screen.item("viewfinder")->width(), 250.0);
  QVERIFY(!screen.item("deniedPanel")->isVisible());
  QCOMPARE(PictureCamera::scene().running->deviceId(), QByteArray("back"));

  // Each poll delivers one more frame. deliver() turns false once the camera has stopped, which
  // may be seen before the sheet has closed; hence the separate wait that follows.
  QTRY_VERIFY(!PictureCamera::deliver() || !screen.scanning());  // frames until the code is read
  QTRY_VERIFY(!screen.scanning());
  QVERIFY(!PictureCamera::scene().running);
  QTRY_VERIFY(!screen.item("qrCamera"));
  QCOMPARE(screen.view.rootObject()->property("link").toString(), f.localAddress());
  QVERIFY(s.micOffAtJoin);
  // Several frames may have shown the same code, yet it must lead to one connection only.
  QTRY_COMPARE(f.studio.connections().size(), 1);
  QVERIFY(s.state().kind == Session::State::connecting || s.state().kind == Session::State::live);
}

// Closing the sheet stops the camera; the next presentation asks for it again.
void QRScanner::closedBeforeACode() {
  SessionFixture f;
  auto s = f.make();
  JoinScreen screen(*s);
  PictureCamera::Scene scene;
  scene.picture = QRPictures::noise();
  PictureCamera::install(scene);
  QVERIFY(screen.click("scanButton"));
  QTRY_VERIFY(PictureCamera::scene().running);
  QVERIFY(PictureCamera::deliver());
  QVERIFY(screen.click("qrClose"));
  QVERIFY(!screen.scanning());
  QTRY_VERIFY(!PictureCamera::scene().running);
  QCOMPARE(s->state().kind, Session::State::idle);

  QVERIFY(screen.click("scanButton"));
  QTRY_VERIFY(PictureCamera::scene().running);
  // install() put in a scene with the count at 0, so 2 means one camera per opening.
  QCOMPARE(PictureCamera::scene().made, 2);
  QVERIFY(screen.click("qrClose"));
  QTRY_VERIFY(!PictureCamera::scene().running);
}

// A picture that comes while the last one is still being read is skipped, not
// queued: the code read is one in front of the camera after the reader was free.
void QRScanner::picturesWhileReadingAreSkipped() {
  PictureCamera::Scene scene;
  scene.picture = QRPictures::noise();
  PictureCamera::install(scene);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData("import Corvintale.Join\nQRCameraView {}", QUrl());
  std::unique_ptr<QObject> view(component.create());
  QVERIFY2(view, qPrintable(component.errorString()));
  // The string form of the signal, because the view is held as a plain QObject.
  QSignalSpy found(view.get(), SIGNAL(found(QString)));
  QTRY_VERIFY(PictureCamera::scene().running);

  // Both in one turn of the main loop, which alone frees the reader.
  QVERIFY(PictureCamera::deliver());
  // If pictures were queued, this one would be read next and found() would report "skipped".
  PictureCamera::scene().picture = QRPictures::frame({{QRPictures::code("skipped"), {200, 120}}});
  QVERIFY(PictureCamera::deliver());
  PictureCamera::scene().picture = QRPictures::frame({{QRPictures::code("read"), {200, 120}}});
  // Delivers "read" again on each poll, since a frame that arrives while the reader is still busy
  // is lost.
  QTRY_VERIFY(!PictureCamera::deliver() || !found.isEmpty());
  QCOMPARE(found.size(), 1);
  QCOMPARE(found.first().first().toString(), QStringLiteral("read"));
}

void QRScanner::denied_data() {
  QTest::addColumn<bool>("cameras");  // false: the system has no camera source at all
  QTest::addColumn<PictureCamera::Scene>("scene");
  PictureCamera::Scene none;
  none.devices.clear();
  PictureCamera::Scene front;
  front.devices = {{"front", "Front camera", Facing::front}};
  PictureCamera::Scene failing;
  // The back camera is listed, but start() reports false and leaves `running` null.
  failing.startsOk = false;
  QTest::newRow("no camera source") << false << PictureCamera::Scene{};
  QTest::newRow("no camera") << true << none;
  QTest::newRow("only a front camera") << true << front;
  QTest::newRow("the camera cannot be opened") << true << failing;
}

void QRScanner::denied() {
  QFETCH(bool, cameras);
  QFETCH(PictureCamera::Scene, scene);
  SessionFixture f;
  auto s = f.make();
  JoinScreen screen(*s);
  if (cameras) PictureCamera::install(scene);
  QVERIFY(screen.click("scanButton"));
  QTRY_VERIFY(screen.item("deniedPanel") && screen.item("deniedPanel")->isVisible());
  QCOMPARE(screen.item("deniedText")->property("text").toString(), kDenied);
  QVERIFY(!screen.item("viewfinder")->isVisible());
  // Here the loader stays while its item goes, unlike after a scanned code, where the loader
  // itself disappears.
  QTRY_VERIFY(!screen.item("qrCamera")->property("item").value<QQuickItem*>());
  QVERIFY(!PictureCamera::scene().running);
  QVERIFY(screen.item("qrCaption")->isVisible());
  QVERIFY(screen.click("qrClose"));
  QVERIFY(!screen.scanning());
  QCOMPARE(s->state().kind, Session::State::idle);
}

QTEST_MAIN(QRScanner)
#include "tst_qr_scanner.moc"
