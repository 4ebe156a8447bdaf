#pragma once

#include "platform/CameraSource.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class JpegEncoder;

// The listener's own camera as small JPEG pictures: at most eight a second, 320
// pixels wide, quality 0.55, at most 55,999 bytes each, handed to `onJPEG` on the
// "cam" queue; every such frame also goes to `onPreview` on the main thread. The
// front camera is mirrored; flip() switches between front and back.
//
// Threads: start() and flip() on the main thread; configuration, running state,
// switching and every frame on the "cam" queue `q`. `back` and `running` are
// atomics (written on one side, read on both).
class MyCamera final : public QObject {
  Q_OBJECT
public:
  using JpegHandler = std::function<void(const QByteArray&)>;
  using PreviewHandler = std::function<void(const QImage&)>;

  // Frames closer together than this are dropped: at most eight a second.
  static constexpr double kMinInterval = 0.125;
  static constexpr int kWidth = 320;          // the picture's width, pixels
  static constexpr int kQuality = 55;         // JPEG quality 0.55
  static constexpr int kMaxJpeg = 55'999;     // bytes: always fits the uplink

  // The source made here is the capture graph for the object's life; none means
  // there is no camera.
  explicit MyCamera(std::unique_ptr<CameraSource> source = CameraSource::create(), QObject* parent = nullptr);
  ~MyCamera() override;

  // Set by the session on the main thread; the latest one is used.
  void setOnJPEG(JpegHandler handler);
  void setOnPreview(PreviewHandler handler);

  // Starts capture with the chosen camera; `completion` runs on the main thread
  // with whether capture runs.
  void start(bool granted, std::function<void(bool)> completion);
  // Stops capture, on the queue.
  void stop();
  // Switches between front and back camera (main thread).
  void flip();

  bool running() const { return running_.load(); }
  bool back() const { return back_.load(); }
  CameraSource* source() const { return source_.get(); }
  // Waits until the work posted to the queue so far has run.
  void sync();

private:
  void configureAndRun(const CameraSource::Device& device, std::function<void(bool)> completion);
  void switchDevice(CameraSource::Facing to);
  void frameArrived(std::shared_ptr<const CameraSource::Frame> frame);  // the source's thread
  void handleFrame(const CameraSource::Frame& frame);                   // q

  std::unique_ptr<CameraSource> source_;
  std::unique_ptr<SerialQueue> q_;
  double last_;                                    // q only
  std::unique_ptr<JpegEncoder> jpeg_;              // q only
  std::optional<CameraSource::Device> input_;      // q only: the camera in the graph
  std::atomic<bool> running_{false};
  std::atomic<bool> back_{false};
  std::mutex m_;  // guards the handlers and the newest waiting frame
  JpegHandler onJPEG_;
  PreviewHandler onPreview_;
  std::shared_ptr<const CameraSource::Frame> waiting_;
};
