/*
 * Makes camera pictures by arithmetic. A start records the device and mirroring under the mutex,
 * and deliver(), called by the timer or directly, puts them with a frame number into a small frame
 * object. The pixels are drawn when image() is called on that object, so a later start or stop
 * doesn't change frames already handed out. The handler runs after the mutex is released, so it
 * may call back into the camera.
 */
#include "platform/TestPatternCamera.h"

#include "platform/MainThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The moving square's step per frame, pixels.
constexpr int kStep = 8;

class PatternFrame final : public CameraSource::Frame {
public:
  PatternFrame(QSize size, CameraSource::Facing facing, bool mirrored, quint64 n)
      : size_(size), facing_(facing), mirrored_(mirrored), n_(n) {}
  QSize size() const override { return size_; }
  QImage image() const override {
    const QImage p = TestPatternCamera::pattern(size_, facing_, n_);
    return mirrored_ ? p.mirrored(true, false) : p;
  }

private:
  QSize size_;
  CameraSource::Facing facing_;
  bool mirrored_;
  quint64 n_;
};

void fillRect(QImage& image, const QRect& r, QRgb colour) {
  // Clipping keeps the raw writes inside the pixel buffer. A rectangle wholly outside gives an
  // empty one whose bottom lies above its top, so the loop doesn't run.
  const QRect clipped = r.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + clipped.left(), line + clipped.right() + 1, colour);
  }
}

QByteArray idOf(CameraSource::Facing f) {
  return f == CameraSource::Facing::front ? QByteArrayLiteral("test-front")
         : f == CameraSource::Facing::back ? QByteArrayLiteral("test-back")
                                           : QByteArrayLiteral("test");
}

}  // namespace

TestPatternCamera::TestPatternCamera(Options options) : options_(std::move(options)) {
  if (options_.rate > 0) {
    timer_ = new QTimer(&context_);
    timer_->setTimerType(Qt::PreciseTimer);
    // A rate of 30 gives 33 ms; above 1000 the division truncates to 0, which the lower bound
    // raises to 1 ms.
    timer_->setInterval(std::max(1, int(1000.0 / options_.rate)));
    QObject::connect(timer_, &QTimer::timeout, &context_, [this] { deliver(); });
  }
}

TestPatternCamera::~TestPatternCamera() = default;

QList<CameraSource::Device> TestPatternCamera::devices() const {
  QList<Device> out;
  for (Facing f : options_.facings) {
    const QString side = f == Facing::front ? QStringLiteral("front") : f == Facing::back ? QStringLiteral("back")
                                                                                            : QStringLiteral("any");
    out.append({idOf(f), QStringLiteral("Test pattern (%1)").arg(side), f});
  }
  return out;
}

void TestPatternCamera::setFrameHandler(FrameHandler handler) {
  std::lock_guard g(m_);
  handler_ = std::move(handler);
}

void TestPatternCamera::start(const Device& device, bool mirrored, Started started) {
  // Sleeps before the mutex is taken, so other calls aren't held up by a slow start.
  if (options_.startDelay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(options_.startDelay));
  // A device outside the configured facings is answered with false and changes nothing: a camera
  // already running goes on.
  const bool known = devices().contains(device);
  {
    std::lock_guard g(m_);
    if (known) {
      device_ = device;
      mirrored_ = mirrored;
      running_ = true;
    }
  }
  if (known) schedule(true);
  if (started) started(known);
}

void TestPatternCamera::stop() {
  {
    std::lock_guard g(m_);
    // device_ stays set, so current() still names the last camera after a stop.
    running_ = false;
  }
  schedule(false);
}

void TestPatternCamera::schedule(bool run) {
  if (!timer_) return;
  onMain(&context_, [this, run] {
    if (run)
      timer_->start();
    else
      timer_->stop();
  });
}

void TestPatternCamera::deliver() {
  FrameHandler handler;
  std::shared_ptr<const Frame> frame;
  {
    std::lock_guard g(m_);
    // Also drops a timer tick that comes after stop() but before the timer itself has stopped.
    // frames_ counts delivered frames only and carries on across starts.
    if (!running_ || !device_ || !handler_) return;
    handler = handler_;
    frame = std::make_shared<PatternFrame>(options_.size, device_->facing, mirrored_, frames_++);
  }
  handler(std::move(frame));
}

bool TestPatternCamera::running() const {
  std::lock_guard g(m_);
  return running_;
}

std::optional<CameraSource::Device> TestPatternCamera::current() const {
  std::lock_guard g(m_);
  return device_;
}

bool TestPatternCamera::mirrored() const {
  std::lock_guard g(m_);
  return mirrored_;
}

QImage TestPatternCamera::pattern(QSize size, Facing facing, quint64 n) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(facing == Facing::back ? kBack : kFront);
  const int w = size.width(), h = size.height();
  // The marker: the left eighth, full height.
  fillRect(image, QRect(0, 0, std::max(1, w / 8), h), kMarker);
  // The moving square, a sixth of the height, right of the marker.
  const int side = std::max(1, h / 6);
  // Keeps the square inside the picture: at 640x480 the side is 80 and the span 480, so x runs
  // from 80 to 552 and frame 60 is back at 80.
  const int span = std::max(1, w - w / 8 - side);
  const int x = w / 8 + int((n * kStep) % quint64(span));
  fillRect(image, QRect(x, (h - side) / 2, side, side), 0xffffffff);
  return image;
}
