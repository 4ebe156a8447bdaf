#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A camera's frames, behind one small interface: the system's cameras (Qt
// Multimedia, CameraSourceQt) or a synthetic test pattern (TestPatternCamera) that
// tests and the phone test form choose with CORVINTALE_CAMERA. One source is one
// capture graph: at most one camera in it at a time.
//
// Every operation may be called from any thread and takes effect in call order.
// Frames reach the handler on a thread of the source's choosing; a receiver moves
// them to its own queue. A frame converts to pixels only when asked, so a receiver
// that skips frames pays nothing for them.
class CameraSource {
public:
  enum class Facing { front, back, unspecified };

  struct Device {
    QByteArray id;
    QString name;
    Facing facing = Facing::unspecified;
    bool operator==(const Device&) const = default;
  };

  class Frame {
  public:
    virtual ~Frame() = default;
    virtual QSize size() const = 0;
    // The pixels (mirrored when the source was started mirrored); null when the
    // frame cannot be converted.
    virtual QImage image() const = 0;
  };
  using FrameHandler = std::function<void(std::shared_ptr<const Frame>)>;
  // Told once whether the camera runs.
  using Started = std::function<void(bool)>;

  virtual ~CameraSource() = default;

  // The cameras present now.
  virtual QList<Device> devices() const = 0;
  // The camera facing `facing`; when there is none, the first (default) one.
  std::optional<Device> find(Facing facing) const;

  // Set before start; frames go to the latest handler.
  virtual void setFrameHandler(FrameHandler handler) = 0;
  // Puts `device` in the graph in place of any camera there and runs it; frames
  // are mirrored left to right when `mirrored`.
  virtual void start(const Device& device, bool mirrored, Started started) = 0;
  // Stops the frames; a later start opens the camera again.
  virtual void stop() = 0;

  // The test pattern when CORVINTALE_CAMERA is "test" (or "test:<frames per
  // second>", 0 for frames only on demand), else the system's cameras once the
  // app has installed them, else nothing: no camera.
  static std::unique_ptr<CameraSource> create();
  // The app installs the system's cameras at start-up (the fuzz build has none).
  using Factory = std::unique_ptr<CameraSource> (*)();
  static void installSystemCameras(Factory factory);
};
