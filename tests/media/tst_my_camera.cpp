// MyCamera over the test pattern (frames on demand) in virtual time: pacing to
// eight pictures a second, picture size, the JPEG limit, mirroring and flipping,
// and the starts that fail.
#include <QtTest>

#include "CameraFrame.h"
#include "media/JpegEncoder.h"
#include "media/MyCamera.h"
#include "platform/Clock.h"
#include "platform/TestPatternCamera.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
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
  void collectFrom(MyCamera& camera) {
    camera.setOnJPEG([this](const QByteArray& j) {
      std::lock_guard g(m);
      jpegs.append(j);
    });
    camera.setOnPreview([this](const QImage& p) { previews.append(p); });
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

// A camera that shows one given picture.
class ImageCamera final : public CameraSource {
public:
  QList<Device> devices() const override { return {{"image", "Image", Facing::front}}; }
  void setFrameHandler(FrameHandler h) override { handler_ = std::move(h); }
  void start(const Device&, bool, Started started) override {
    if (started) started(true);
  }
  void stop() override {}
  void deliver(const QImage& image) {
    if (handler_) handler_(std::make_shared<Still>(image));
  }

private:
  struct Still final : Frame {
    explicit Still(QImage i) : i_(std::move(i)) {}
    QSize size() const override { return i_.size(); }
    QImage image() const override { return i_; }
    QImage i_;
  };
  FrameHandler handler_;
};

// A 320-wide picture (the camera sends it unscaled): noise in its first
// `noisy` pixels, `grey` after them, so its JPEG grows almost pixel by pixel.
QImage partlyNoisy(int noisy, int grey) {
  static const QImage noise = [] {
    QImage image(320, 400, QImage::Format_RGB32);
    std::mt19937 random(11);
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    for (qsizetype i = 0; i < image.width() * image.height(); ++i) pixels[i] = 0xff000000u | (random() & 0xffffffu);
    return image;
  }();
  QImage image(noise.size(), QImage::Format_RGB32);
  image.fill(QColor(grey, grey, grey));
  std::memcpy(image.bits(), noise.constBits(), size_t(std::clamp(noisy, 0, 320 * 400)) * 4);
  return image;
}

// The quality a baseline JPEG was made at, read from its luminance table as
// libjpeg scales the standard one; 0 when it matches none.
int jpegQuality(const QByteArray& jpeg) {
  // The standard luminance table (ITU T.81 annex K), in the file's zigzag order.
  static constexpr int kStandard[64] = {16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40,
                                        26, 24, 22, 22, 24, 49, 35, 37, 29, 40, 58, 51, 61, 60, 57, 51,
                                        56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56, 80, 109, 81, 87,
                                        95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
  const qsizetype dqt = jpeg.indexOf(QByteArray("\xff\xdb", 2));
  if (dqt < 0 || dqt + 5 + 64 > jpeg.size() || jpeg.at(dqt + 4) != 0) return 0;  // 8-bit table 0
  const auto* table = reinterpret_cast<const quint8*>(jpeg.constData() + dqt + 5);
  for (int q = 1; q <= 100; ++q) {
    const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
    bool same = true;
    for (int i = 0; i < 64 && same; ++i) same = table[i] == std::clamp((kStandard[i] * scale + 50) / 100, 1, 255);
    if (same) return q;
  }
  return 0;
}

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
  void jpegQualityAsTheStudioReadsIt();
  void jpegLimitEdge();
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

// The studio gets pictures made at quality 55: small enough for the uplink at
// eight a second, not the sharper and three times larger 95.
void MyCameraTest::jpegQualityAsTheStudioReadsIt() {
  Rig rig({.size = QSize(640, 480)});
  QVERIFY(rig.start());
  rig.frame(1);
  QCOMPARE(rig.out.jpegCount(), 1);
  QCOMPARE(jpegQuality(rig.out.jpegs[0]), 55);
}

// The largest JPEG that goes on is 55,999 bytes: of two pictures whose JPEGs
// are 55,999 and 56,000 bytes long, only the first reaches the studio (both
// are previewed). The pictures are found by encoding candidates at quality 55.
void MyCameraTest::jpegLimitEdge() {
  JpegEncoder encoder;
  std::optional<QImage> edge[2];  // JPEGs of 55,999 and of 56,000 bytes
  for (int grey = 64; grey < 192 && !(edge[0] && edge[1]); grey += 4) {
    const auto sizeAt = [&](int noisy) { return encoder.encode(partlyNoisy(noisy, grey), 55).size(); };
    int lo = 0, hi = 320 * 400;  // sizeAt(lo) < 56,000 <= sizeAt(hi)
    if (sizeAt(hi) < 56000) continue;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (sizeAt(mid) >= 56000 ? hi : lo) = mid;
    }
    for (int noisy = std::max(0, lo - 300); noisy < lo + 300; ++noisy) {
      const qsizetype size = sizeAt(noisy);
      if (size == 55999 || size == 56000) edge[size - 55999] = partlyNoisy(noisy, grey);
    }
  }
  QVERIFY2(edge[0] && edge[1], "no pictures with JPEGs at the edge");
  const QByteArray largest = encoder.encode(*edge[0], 55);

  auto source = std::make_unique<ImageCamera>();
  ImageCamera* camera = source.get();
  MyCamera my(std::move(source));
  Output out;
  out.collectFrom(my);
  my.start(true, {});
  my.sync();
  for (const auto& picture : edge) {
    camera->deliver(*picture);
    my.sync();
    Clock::advance(1);
  }
  QTRY_COMPARE(out.previews.size(), 2);
  QCOMPARE(out.jpegCount(), 1);
  QCOMPARE(out.jpegs[0].size(), 55999);
  QCOMPARE(out.jpegs[0], largest);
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
