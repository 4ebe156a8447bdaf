#pragma once

#include "platform/CameraSource.h"

#include <QObject>
#include <QTimer>
#include <mutex>

// A synthetic camera: a moving test pattern made at run time, for tests and the
// phone test form where no camera exists. Each facing has its own background
// (front blue, back orange); a red bar marks the picture's left edge, so a
// mirrored frame shows it on the right; a white square moves a step every frame.
// Frames come from a timer on the main thread at `rate` per second, or, with rate
// 0, only when deliver() is called (on the caller's thread). A start may take a
// while, as a device's open call does: its caller waits `startDelay`.
class TestPatternCamera final : public CameraSource {
public:
  struct Options {
    QSize size{640, 480};  // the capture preset
    double rate = 0;       // frames per second; 0: only deliver()
    QList<Facing> facings{Facing::front, Facing::back};
    double startDelay = 0;  // seconds before a start runs the camera and answers
  };

  // The pattern's colours, which tests look for.
  static constexpr QRgb kFront = 0xff2858c8;
  static constexpr QRgb kBack = 0xffc87828;
  static constexpr QRgb kMarker = 0xffe01010;

  explicit TestPatternCamera(Options options);
  ~TestPatternCamera() override;

  QList<Device> devices() const override;
  void setFrameHandler(FrameHandler handler) override;
  void start(const Device& device, bool mirrored, Started started) override;
  void stop() override;

  // One frame now, when running.
  void deliver();
  bool running() const;
  std::optional<Device> current() const;  // the camera in the graph
  bool mirrored() const;

  // The picture of frame `n` of a camera facing `facing`, not mirrored.
  static QImage pattern(QSize size, Facing facing, quint64 n);

private:
  void schedule(bool run);

  const Options options_;
  QObject context_;  // the timer's home on the main thread
  QTimer* timer_ = nullptr;
  mutable std::mutex m_;  // guards the fields below
  FrameHandler handler_;
  std::optional<Device> device_;
  bool mirrored_ = false;
  bool running_ = false;
  quint64 frames_ = 0;
};
