// MyCamera over the test pattern (frames on demand) in virtual time: pacing to
// eight pictures a second, picture size, the JPEG limit, mirroring and flipping,
// and the starts that fail.
#include <QtTest>

#include "CameraFrame.h"
#include "media/MyCamera.h"
#include "platform/Clock.h"
#include "platform/TestPatternCamera.h"

#include <mutex>
#include <random>

using Facing = CameraSource::Facing;

namespace {

// What the camera handed on: JPEGs on the queue, previews on the main thread.
struct Output {
  std::mutex m;
  QList<QByteArray> jpegs;
  QList<QImage> previews;  // main thread only
  int jpegCount() {
    std::lock_guard g(m);
    return jpegs.size();
  }
};

struct Rig {
  TestPatternCamera* pattern;
  std::unique_ptr<MyCamera> camera;
  Output out;

  explicit Rig(TestPatternCamera::Options options = {}) {
    auto source = std::make_unique<TestPatternCamera>(options);
    pattern = source.get();
    camera = std::make_unique<MyCamera>(std::move(source));
    camera->setOnJPEG([this](const QByteArray& j) {
      std::lock_guard g(out.m);
      out.jpegs.append(j);
    });
    camera->setOnPreview([this](const QImage& p) { out.previews.append(p); });
  }
  bool start() {
    std::optional<bool> ok;
    camera->start(true, [&](bool r) { ok = r; });
    return QTest::qWaitFor([&] { return ok.has_value(); }) && *ok;
  }
  // One frame, handled before time moves on.
  void frame(double then) {
    pattern->deliver();
    camera->sync();
    Clock::advance(then);
  }
};

// A camera of noise, which no JPEG squeezes small.
class NoiseCamera final : public CameraSource {
public:
  explicit NoiseCamera(QSize size) : size_(size) {}
  QList<Device> devices() const override { return {{"noise", "Noise", Facing::front}}; }
  void setFrameHandler(FrameHandler h) override { handler_ = std::move(h); }
  void start(const Device&, bool, Started started) override {
    running_ = true;
    if (started) started(true);
  }
  void stop() override { running_ = false; }
  void deliver() {
    if (running_ && handler_) handler_(std::make_shared<Noise>(size_));
  }

private:
  struct Noise final : Frame {
    explicit Noise(QSize s) : s_(s) {}
    QSize size() const override { return s_; }
    QImage image() const override {
      QImage image(s_, QImage::Format_RGB32);
      std::mt19937 random(7);
      for (int y = 0; y < s_.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < s_.width(); ++x) line[x] = 0xff000000u | (random() & 0xffffffu);
      }
      return image;
    }
    QSize s_;
  };
  QSize size_;
  FrameHandler handler_;
  std::atomic<bool> running_{false};
};

enum class Side { left, right };
Side markerSide(const QImage& image) {
  const QColor c = image.pixelColor(3, image.height() / 2);
  return c.red() > 180 && c.green() < 80 ? Side::left : Side::right;
}

}  // namespace

class MyCameraTest : public QObject {
  Q_OBJECT
private slots:
  void init() { Clock::useVirtual(); }
  void cleanup() { Clock::useReal(); }

  void pacesToEightASecond_data();
  void pacesToEightASecond();
  void pictureIs320Wide_data();
  void pictureIs320Wide();
  void tooLargeJpegOnlyPreviews();
  void frontMirroredBackNot();
  void flipWhileStoppedStartsTheChosenCamera();
  void startsThatFail_data();
  void startsThatFail();
  void stopEndsThePictures();
};

void MyCameraTest::pacesToEightASecond_data() {
  QTest::addColumn<double>("rate");     // camera frames per second
  QTest::addColumn<int>("frames");
  QTest::addColumn<int>("pictures");
  // At 30 a second every fourth frame is 0.133 s after the last kept one.
  QTest::newRow("30 fps for 2 s") << 30.0 << 60 << 15;
  // Exactly 0.125 s apart: every frame goes on.
  QTest::newRow("8 fps for 1 s") << 8.0 << 8 << 8;
  QTest::newRow("60 fps for 1 s") << 60.0 << 60 << 8;
  QTest::newRow("slower than 8 fps") << 5.0 << 10 << 10;
}

void MyCameraTest::pacesToEightASecond() {
  QFETCH(double, rate);
  QFETCH(int, frames);
  QFETCH(int, pictures);
  Rig rig;
  QVERIFY(rig.start());
  for (int i = 0; i < frames; ++i) rig.frame(1.0 / rate);
  QCOMPARE(rig.out.jpegCount(), pictures);
  QTRY_COMPARE(rig.out.previews.size(), pictures);
}

void MyCameraTest::pictureIs320Wide_data() {
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QSize>("picture");
  QTest::newRow("640 x 480") << QSize(640, 480) << QSize(320, 240);
  QTest::newRow("portrait 480 x 640") << QSize(480, 640) << QSize(320, 427);
  QTest::newRow("1280 x 720") << QSize(1280, 720) << QSize(320, 180);
  QTest::newRow("narrower than 320") << QSize(160, 120) << QSize(320, 240);
}

void MyCameraTest::pictureIs320Wide() {
  QFETCH(QSize, frame);
  QFETCH(QSize, picture);
  Rig rig({.size = frame});
  QVERIFY(rig.start());
  rig.frame(1);
  QCOMPARE(rig.out.jpegCount(), 1);
  const QByteArray jpeg = rig.out.jpegs[0];
  QVERIFY(jpeg.size() <= MyCamera::kMaxJpeg);
  QCOMPARE(CameraFrame::decode(jpeg).size(), picture);
  QTRY_COMPARE(rig.out.previews.size(), 1);
  QCOMPARE(rig.out.previews[0].size(), picture);
}

void MyCameraTest::tooLargeJpegOnlyPreviews() {
  auto source = std::make_unique<NoiseCamera>(QSize(640, 2400));
  NoiseCamera* noise = source.get();
  MyCamera camera(std::move(source));
  Output out;
  camera.setOnJPEG([&](const QByteArray& j) {
    std::lock_guard g(out.m);
    out.jpegs.append(j);
  });
  camera.setOnPreview([&](const QImage& p) { out.previews.append(p); });
  camera.start(true, {});
  camera.sync();
  noise->deliver();
  camera.sync();
  QTRY_COMPARE(out.previews.size(), 1);
  QCOMPARE(out.previews[0].size(), QSize(320, 1200));
  QCOMPARE(out.jpegCount(), 0);
}

void MyCameraTest::frontMirroredBackNot() {
  Rig rig;
  QVERIFY(rig.start());
  QVERIFY(!rig.camera->back());
  rig.frame(1);
  rig.camera->flip();  // to the back camera, on the queue
  rig.camera->sync();
  QCOMPARE(rig.pattern->current()->facing, Facing::back);
  QVERIFY(!rig.pattern->mirrored());
  rig.frame(1);
  rig.camera->flip();  // and back to the front
  rig.camera->sync();
  rig.frame(1);
  QCOMPARE(rig.out.jpegCount(), 3);
  const QList<Side> sides{Side::right, Side::left, Side::right};
  for (int i = 0; i < 3; ++i) QCOMPARE(markerSide(CameraFrame::decode(rig.out.jpegs[i])), sides[i]);
  const QColor back = CameraFrame::decode(rig.out.jpegs[1]).pixelColor(160, 10);
  QVERIFY(back.red() > back.blue());  // the back camera's orange
}

void MyCameraTest::flipWhileStoppedStartsTheChosenCamera() {
  Rig rig;
  rig.camera->flip();  // not running: only the choice changes
  QVERIFY(!rig.pattern->running());
  QVERIFY(rig.camera->back());
  QVERIFY(rig.start());
  QCOMPARE(rig.pattern->current()->facing, Facing::back);
  rig.camera->stop();
  rig.camera->sync();
  rig.camera->flip();
  QVERIFY(rig.start());
  QCOMPARE(rig.pattern->current()->facing, Facing::front);
  QVERIFY(rig.pattern->mirrored());
}

void MyCameraTest::startsThatFail_data() {
  QTest::addColumn<bool>("granted");
  QTest::addColumn<bool>("source");
  QTest::addColumn<bool>("cameras");
  QTest::newRow("permission refused") << false << true << true;
  QTest::newRow("no camera source") << true << false << false;
  QTest::newRow("a source without cameras") << true << true << false;
}

void MyCameraTest::startsThatFail() {
  QFETCH(bool, granted);
  QFETCH(bool, source);
  QFETCH(bool, cameras);
  TestPatternCamera::Options options;
  if (!cameras) options.facings = {};
  auto pattern = source ? std::make_unique<TestPatternCamera>(options) : nullptr;
  TestPatternCamera* seen = pattern.get();
  MyCamera camera(std::move(pattern));
  std::optional<bool> ok;
  camera.start(granted, [&](bool r) { ok = r; });
  QVERIFY(!ok.has_value());  // always on a later turn of the main thread
  QTRY_VERIFY(ok.has_value());
  QVERIFY(!*ok);
  QVERIFY(!camera.running());
  if (seen) QVERIFY(!seen->running() && !seen->current());
}

void MyCameraTest::stopEndsThePictures() {
  Rig rig;
  QVERIFY(rig.start());
  QVERIFY(rig.camera->running());
  rig.frame(1);
  rig.camera->stop();
  rig.camera->sync();
  QVERIFY(!rig.camera->running());
  rig.frame(1);
  QCOMPARE(rig.out.jpegCount(), 1);
  QVERIFY(rig.start());  // a later start reuses the graph
  rig.frame(1);
  QCOMPARE(rig.out.jpegCount(), 2);
}

QTEST_GUILESS_MAIN(MyCameraTest)
#include "tst_my_camera.moc"
