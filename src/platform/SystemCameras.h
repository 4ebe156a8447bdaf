#pragma once

#include "platform/CameraSource.h"

#include <QObject>
#include <mutex>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The system's cameras through Qt Multimedia: one QMediaCaptureSession with one
// QCamera feeding a QVideoSink. The Qt objects live on the main thread (made
// there, with the source); every operation posts its work there. Frames arrive on
// whichever thread the multimedia backend delivers them.
class SystemCameras final : public CameraSource {
public:
  SystemCameras();
  ~SystemCameras() override;

  QList<Device> devices() const override;
  void setFrameHandler(FrameHandler handler) override;
  void start(const Device& device, bool mirrored, Started started) override;
  void stop() override;

  // Installs this source as the system's cameras for CameraSource::create().
  static void install();

private:
  void frameArrived(const class QVideoFrame& frame);

  QObject context_;  // the main-thread home of the Qt objects below
  QMediaCaptureSession* capture_;
  QVideoSink* sink_;
  QCamera* camera_ = nullptr;  // main thread only
  mutable std::mutex m_;       // guards the handler and the mirroring
  FrameHandler handler_;
  bool mirrored_ = false;
};
