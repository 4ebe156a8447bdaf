/*
 * Passes camera pictures from Qt Multimedia to a frame handler. start() looks the device up again,
 * puts a new QCamera into the capture session and reports once whether it became active; the
 * sink's signal then calls frameArrived(), which wraps each valid frame and hands it on. The
 * handler and the mirroring cross threads, so both members are read and set only under `m_`.
 */
#include "platform/SystemCameras.h"

#include "platform/MainThread.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class VideoFrame final : public CameraSource::Frame {
public:
  VideoFrame(const QVideoFrame& frame, bool mirrored) : frame_(frame), mirrored_(mirrored) {}
  QSize size() const override { return frame_.size(); }
  QImage image() const override {
    // Conversion and mirroring happen on each call, so a frame that is never asked for its image
    // costs neither.
    const QImage image = frame_.toImage();
    return mirrored_ ? image.mirrored(true, false) : image;
  }

private:
  QVideoFrame frame_;  // shared, not copied
  bool mirrored_;
};

CameraSource::Facing facingOf(QCameraDevice::Position p) {
  switch (p) {
    case QCameraDevice::FrontFace: return CameraSource::Facing::front;
    case QCameraDevice::BackFace: return CameraSource::Facing::back;
    default: return CameraSource::Facing::unspecified;
  }
}

}  // namespace

SystemCameras::SystemCameras()
    : capture_(new QMediaCaptureSession(&context_)), sink_(new QVideoSink(&context_)) {
  capture_->setVideoSink(sink_);
  // Direct: the frame is only wrapped here; the receiver converts it on its queue.
  QObject::connect(sink_, &QVideoSink::videoFrameChanged, &context_,
                   [this](const QVideoFrame& f) { frameArrived(f); }, Qt::DirectConnection);
}

SystemCameras::~SystemCameras() {
  // The Qt objects are children of context_; the camera stops as it goes.
  QObject::disconnect(sink_, nullptr, &context_, nullptr);
}

QList<CameraSource::Device> SystemCameras::devices() const {
  QList<Device> out;
  for (const QCameraDevice& d : QMediaDevices::videoInputs())
    out.append({d.id(), d.description(), facingOf(d.position())});
  return out;
}

void SystemCameras::setFrameHandler(FrameHandler handler) {
  std::lock_guard g(m_);
  handler_ = std::move(handler);
}

void SystemCameras::start(const Device& device, bool mirrored, Started started) {
  {
    std::lock_guard g(m_);
    mirrored_ = mirrored;
  }
  onMain(&context_, [this, device, started] {
    QCameraDevice chosen;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
      if (d.id() == device.id) chosen = d;
    // Still null when the device has gone since devices() listed it.
    if (chosen.isNull()) {
      if (started) started(false);
      return;
    }
    // The old camera takes its connections with it, so it can no longer report to an earlier
    // `started`.
    delete camera_;
    camera_ = new QCamera(chosen, &context_);
    capture_->setCamera(camera_);
    // Told once: the camera became active, or it failed first.
    auto told = std::make_shared<bool>(false);
    // Both connections below hold copies of this closure, but share the one flag.
    auto tell = [started, told](bool ok) {
      if (*told) return;
      *told = true;
      if (started) started(ok);
    };
    // Turning inactive is no report; stop() causes it too.
    QObject::connect(camera_, &QCamera::activeChanged, camera_, [tell](bool active) {
      if (active) tell(true);
    });
    QObject::connect(camera_, &QCamera::errorOccurred, camera_,
                     [tell](QCamera::Error e, const QString&) {
                       if (e != QCamera::NoError) tell(false);
                     });
    camera_->start();
  });
}

void SystemCameras::stop() {
  onMain(&context_, [this] {
    if (camera_) camera_->stop();
  });
}

void SystemCameras::frameArrived(const QVideoFrame& frame) {
  if (!frame.isValid()) return;
  FrameHandler handler;
  bool mirrored;
  {
    std::lock_guard g(m_);
    // Copied so that the handler runs outside the lock and may call setFrameHandler() itself.
    handler = handler_;
    mirrored = mirrored_;
  }
  if (handler) handler(std::make_shared<VideoFrame>(frame, mirrored));
}

void SystemCameras::install() {
  CameraSource::installSystemCameras([]() -> std::unique_ptr<CameraSource> { return std::make_unique<SystemCameras>(); });
}
