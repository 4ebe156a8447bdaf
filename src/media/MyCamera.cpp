#include "media/MyCamera.h"

#include "media/JpegEncoder.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"

#include <future>

namespace {
using Facing = CameraSource::Facing;
}

MyCamera::MyCamera(std::unique_ptr<CameraSource> source, QObject* parent)
    : QObject(parent),
      source_(std::move(source)),
      q_(std::make_unique<SerialQueue>("cam")),
      last_(Clock::kDistantPast),
      jpeg_(std::make_unique<JpegEncoder>()) {
  if (source_) source_->setFrameHandler([this](auto frame) { frameArrived(std::move(frame)); });
}

MyCamera::~MyCamera() {
  // No frame may arrive once the queue is gone: the source goes first, then the
  // queue finishes what was posted.
  if (source_) {
    source_->setFrameHandler({});
    source_->stop();
  }
  source_.reset();
  q_.reset();
}

void MyCamera::setOnJPEG(JpegHandler handler) {
  std::lock_guard g(m_);
  onJPEG_ = std::move(handler);
}

void MyCamera::setOnPreview(PreviewHandler handler) {
  std::lock_guard g(m_);
  onPreview_ = std::move(handler);
}

void MyCamera::start(bool granted, std::function<void(bool)> completion) {
  auto fail = [this, completion] {
    onMain(this, [completion] {
      if (completion) completion(false);
    });
  };
  if (!granted || !source_) return fail();
  const auto device = source_->find(back_ ? Facing::back : Facing::front);
  if (!device) return fail();
  q_->post([this, device = *device, completion] { configureAndRun(device, completion); });
}

// The chosen camera always goes into the graph, also after a flip made while
// capture was stopped, so the restart shows the camera the listener picked.
void MyCamera::configureAndRun(const CameraSource::Device& device, std::function<void(bool)> completion) {
  input_ = device;
  const bool mirrored = !back_;  // the front camera is mirrored, the back one not
  source_->start(device, mirrored, [this, completion](bool ok) {
    running_ = ok;
    onMain(this, [completion, ok] {
      if (completion) completion(ok);
    });
  });
}

void MyCamera::stop() {
  q_->post([this] {
    if (source_) source_->stop();
    running_ = false;
  });
}

void MyCamera::flip() {
  back_ = !back_;
  if (running_) q_->post([this, to = back_ ? Facing::back : Facing::front] { switchDevice(to); });
}

// A camera that cannot be opened leaves the current one in use.
void MyCamera::switchDevice(Facing to) {
  const auto device = source_->find(to);
  if (!device) return;
  const auto previous = input_;
  const bool previousMirrored = previous && !(previous->facing == Facing::back);
  input_ = device;
  source_->start(*device, to == Facing::front, [this, previous, previousMirrored](bool ok) {
    if (ok || !previous) return;
    q_->post([this, previous, previousMirrored] {
      input_ = previous;
      source_->start(*previous, previousMirrored, {});
    });
  });
}

void MyCamera::frameArrived(std::shared_ptr<const CameraSource::Frame> frame) {
  bool idle;
  {
    std::lock_guard g(m_);
    idle = !waiting_;
    waiting_ = std::move(frame);  // a frame still waiting is late: the newest wins
  }
  if (!idle) return;
  q_->post([this] {
    std::shared_ptr<const CameraSource::Frame> f;
    {
      std::lock_guard g(m_);
      f = std::move(waiting_);
      waiting_.reset();
    }
    if (f) handleFrame(*f);
  });
}

void MyCamera::handleFrame(const CameraSource::Frame& frame) {
  // Frames come upright and unrotated from this platform's cameras: there is no
  // orientation to correct.
  const double now = Clock::now();
  if (now - last_ < kMinInterval) return;
  const QImage image = frame.image();
  if (image.isNull() || image.width() <= 0) return;
  last_ = now;

  const int height = std::max(1, qRound(image.height() * double(kWidth) / image.width()));
  const QImage picture = image.scaled(kWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) return;

  JpegHandler jpegTo;
  PreviewHandler previewTo;
  {
    std::lock_guard g(m_);
    jpegTo = onJPEG_;
    previewTo = onPreview_;
  }
  const QByteArray jpeg = jpeg_->encode(picture, kQuality);
  if (!jpeg.isEmpty() && jpeg.size() <= kMaxJpeg && jpegTo) jpegTo(jpeg);
  if (previewTo) onMain(this, [previewTo, picture] { previewTo(picture); });
}

void MyCamera::sync() {
  std::promise<void> done;
  q_->post([&done] { done.set_value(); });
  done.get_future().wait();
}
