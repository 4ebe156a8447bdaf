// The camera frame-source layer: which source the environment chooses, finding a
// camera by facing, the test pattern's frames (only while running, mirrored when
// asked, moving), and the system's cameras on a machine that may have none.
#include <QtTest>

#include "platform/CameraSource.h"
#include "platform/SystemCameras.h"
#include "platform/TestPatternCamera.h"

using Facing = CameraSource::Facing;
// Lets Facing be a test-table column, on its own and inside a QList.
Q_DECLARE_METATYPE(CameraSource::Facing)

namespace {

// Gathers the delivered frames in order. The lock covers only the appending: tests read frames
// directly, which relies on deliver() having handed its frame over by the time it returns.
struct Collected {
  std::mutex m;
  QList<std::shared_ptr<const CameraSource::Frame>> frames;
  void add(std::shared_ptr<const CameraSource::Frame> f) {
    std::lock_guard g(m);
    frames.append(std::move(f));
  }
};

// Where the marker (the pattern's left edge) shows on a row through the middle.
enum class Side { left, right, none };
// Samples one pixel near each edge, at mirrored positions: in a 640-pixel row x is 2 and 637, so a
// flipped image swaps the two answers exactly. A marker seen at both ends or at neither counts as
// none.
Side markerSide(const QImage& image) {
  const int y = image.height() / 2;
  const bool left = image.pixel(2, y) == TestPatternCamera::kMarker;
  const bool right = image.pixel(image.width() - 3, y) == TestPatternCamera::kMarker;
  return left && !right ? Side::left : right && !left ? Side::right : Side::none;
}

}  // namespace

class CameraSourceTest : public QObject {
  Q_OBJECT
private slots:
  void environmentChoosesTheSource_data();
  void environmentChoosesTheSource();
  void findsByFacingElseTheDefault_data();
  void findsByFacingElseTheDefault();
  void framesOnlyWhileRunning();
  void mirroringAndMovement_data();
  void mirroringAndMovement();
  void unknownCameraDoesNotStart();
  void systemCamerasStartOnlyWhatExists();
};

void CameraSourceTest::environmentChoosesTheSource_data() {
  QTest::addColumn<QString>("env");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<bool>("testPattern");
  QTest::addColumn<bool>("none");
  QTest::newRow("nothing set, nothing installed") << "" << false << false << true;
  QTest::newRow("test pattern") << "test" << false << true << false;
  QTest::newRow("test pattern, manual frames") << "test:0" << false << true << false;
  QTest::newRow("test pattern wins over the system") << "test:15" << true << true << false;
  QTest::newRow("system cameras installed") << "" << true << false << false;
  // The bare word "test" or "test:" with a number selects the pattern; a longer word that merely
  // begins with it must not.
  QTest::newRow("another word is not the pattern") << "testing" << false << false << true;
}

void CameraSourceTest::environmentChoosesTheSource() {
  QFETCH(QString, env);
  QFETCH(bool, installed);
  QFETCH(bool, testPattern);
  QFETCH(bool, none);
  qputenv("CORVINTALE_CAMERA", env.toUtf8());
  // The installed system cameras outlive a single row, so they are cleared before the row sets its
  // own case and again once the source exists. The clean-up comes before the checks because a
  // failing QCOMPARE returns at once and would leave the setting and the variable to the next row.
  CameraSource::installSystemCameras(nullptr);
  if (installed) SystemCameras::install();
  const auto source = CameraSource::create();
  CameraSource::installSystemCameras(nullptr);
  qunsetenv("CORVINTALE_CAMERA");
  QCOMPARE(source == nullptr, none);
  QCOMPARE(dynamic_cast<TestPatternCamera*>(source.get()) != nullptr, testPattern);
  if (installed && !testPattern) QVERIFY(dynamic_cast<SystemCameras*>(source.get()));
}

void CameraSourceTest::findsByFacingElseTheDefault_data() {
  QTest::addColumn<QList<Facing>>("present");
  QTest::addColumn<Facing>("wanted");
  QTest::addColumn<int>("found");  // index into present, -1 none
  QTest::newRow("front of both") << QList<Facing>{Facing::front, Facing::back} << Facing::front << 0;
  QTest::newRow("back of both") << QList<Facing>{Facing::front, Facing::back} << Facing::back << 1;
  QTest::newRow("back of front only: the default") << QList<Facing>{Facing::front} << Facing::back << 0;
  QTest::newRow("front of a plain webcam") << QList<Facing>{Facing::unspecified} << Facing::front << 0;
  QTest::newRow("no camera") << QList<Facing>{} << Facing::front << -1;
}

void CameraSourceTest::findsByFacingElseTheDefault() {
  QFETCH(QList<Facing>, present);
  QFETCH(Facing, wanted);
  QFETCH(int, found);
  TestPatternCamera cam({.facings = present});
  const auto d = cam.find(wanted);
  QCOMPARE(d.has_value(), found >= 0);
  // No row lists the same facing twice, so comparing the facing is enough to tell which device was
  // found. With only a front camera present and back wanted, the expected device is present[0],
  // the front one.
  if (d) QCOMPARE(d->facing, present[found]);
}

// Asks for five frames: one before start, three while running and one after stop. Only the middle
// three may reach the handler.
void CameraSourceTest::framesOnlyWhileRunning() {
  TestPatternCamera cam({});
  Collected got;
  cam.setFrameHandler([&](auto f) { got.add(std::move(f)); });
  cam.deliver();
  QCOMPARE(got.frames.size(), 0);
  // Two flags tell a callback that reported failure from one that never ran. They are checked
  // straight after start, with no event loop in between, so the pattern has to answer within the
  // call.
  bool told = false, ok = false;
  cam.start(*cam.find(Facing::front), false, [&](bool r) { told = true, ok = r; });
  QVERIFY(told && ok);
  QVERIFY(cam.running());
  for (int i = 0; i < 3; ++i) cam.deliver();
  cam.stop();
  cam.deliver();
  QCOMPARE(got.frames.size(), 3);
  QCOMPARE(got.frames[0]->size(), QSize(640, 480));
  QVERIFY(!cam.running());
}

void CameraSourceTest::mirroringAndMovement_data() {
  QTest::addColumn<Facing>("facing");
  QTest::addColumn<bool>("mirrored");
  QTest::addColumn<int>("side");
  QTest::addColumn<QSize>("size");
  QTest::newRow("front, mirrored") << Facing::front << true << int(Side::right) << QSize(640, 480);
  QTest::newRow("back, as it is") << Facing::back << false << int(Side::left) << QSize(640, 480);
  // Width and height swapped, to show that mirroring flips along the width whatever the shape of
  // the frame.
  QTest::newRow("portrait, mirrored") << Facing::front << true << int(Side::right) << QSize(480, 640);
}

void CameraSourceTest::mirroringAndMovement() {
  QFETCH(Facing, facing);
  QFETCH(bool, mirrored);
  QFETCH(int, side);
  QFETCH(QSize, size);
  TestPatternCamera cam({.size = size});
  Collected got;
  cam.setFrameHandler([&](auto f) { got.add(std::move(f)); });
  // The empty callback is deliberate: start must also work for a caller that does not ask for the
  // result.
  cam.start(*cam.find(facing), mirrored, {});
  cam.deliver();
  cam.deliver();
  QCOMPARE(got.frames.size(), 2);
  const QImage a = got.frames[0]->image(), b = got.frames[1]->image();
  QCOMPARE(a.size(), size);
  QCOMPARE(int(markerSide(a)), side);
  const QRgb background = facing == Facing::back ? TestPatternCamera::kBack : TestPatternCamera::kFront;
  // A point in the middle of the top rows, (320, 3) in a 640 by 480 frame, stays clear of the
  // marker at the side and shows the plain colour chosen by facing.
  QCOMPARE(a.pixel(size.width() / 2, 3), background);
  QVERIFY(a != b);  // the square moved
}

void CameraSourceTest::unknownCameraDoesNotStart() {
  TestPatternCamera cam({.facings = {Facing::front}});
  // Starts as true so that only a callback reporting false can pass. The device is written by
  // hand, since find() would fall back to the front camera instead of failing.
  bool ok = true;
  cam.start({"elsewhere", "Elsewhere", Facing::back}, false, [&](bool r) { ok = r; });
  QVERIFY(!ok);
  QVERIFY(!cam.running());
}

// The real layer on this machine: whatever cameras exist are listed, and a camera
// that is not there reports that it did not start.
void CameraSourceTest::systemCamerasStartOnlyWhatExists() {
  SystemCameras cams;
  for (const auto& d : cams.devices()) QVERIFY(!d.id.isEmpty());
  // Empty means not answered yet, which is different from answered with false. The answer may come
  // after start returns, so the test waits for a value before looking at it.
  std::optional<bool> ok;
  cams.start({"no-such-camera", "None", Facing::front}, true, [&](bool r) { ok = r; });
  QTRY_VERIFY(ok.has_value());
  QVERIFY(!*ok);
  // Stopping after a start that failed must be harmless.
  cams.stop();
}

QTEST_GUILESS_MAIN(CameraSourceTest)
#include "tst_camera_source.moc"
