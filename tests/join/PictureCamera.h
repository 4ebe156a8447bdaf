#pragma once

#include "platform/CameraSource.h"

#include <QImage>
#include <mutex>

// The scanner tests' camera, installed in place of the system's cameras: it shows
// whatever picture the test puts in front of it, one frame each time the test
// calls deliver() (on the test's thread). The cameras present and whether a start
// succeeds are the test's to choose.
class PictureCamera;

// What stands in front of the test's cameras.
struct PictureScene {
  QList<CameraSource::Device> devices{{"back", "Back camera", CameraSource::Facing::back}};
  bool startsOk = true;
  QImage picture;
  PictureCamera* running = nullptr;  // the camera started and not stopped
  int made = 0;                      // cameras the app asked for
};

class PictureCamera final : public CameraSource {
public:
  using Scene = PictureScene;
  static Scene& scene() {
    static Scene s;
    return s;
  }
  static void install(Scene next) {
    scene() = std::move(next);
    CameraSource::installSystemCameras([]() -> std::unique_ptr<CameraSource> {
      ++scene().made;
      return std::make_unique<PictureCamera>();
    });
  }

  ~PictureCamera() override { stop(); }

  QList<Device> devices() const override { return scene().devices; }
  void setFrameHandler(FrameHandler handler) override {
    std::lock_guard g(m_);
    handler_ = std::move(handler);
  }
  void start(const Device& device, bool, Started started) override {
    if (scene().startsOk) {
      scene().running = this;
      device_ = device;
    }
    started(scene().startsOk);
  }
  void stop() override {
    if (scene().running == this) scene().running = nullptr;
  }
  QByteArray deviceId() const { return device_.id; }

  // One frame of the picture in front of the camera now.
  static bool deliver() {
    PictureCamera* c = scene().running;
    if (!c) return false;
    FrameHandler h;
    {
      std::lock_guard g(c->m_);
      h = c->handler_;
    }
    if (h) h(std::make_shared<Still>(scene().picture));
    return true;
  }

private:
  struct Still final : Frame {
    explicit Still(QImage p) : picture(std::move(p)) {}
    QSize size() const override { return picture.size(); }
    QImage image() const override { return picture; }
    QImage picture;
  };
  std::mutex m_;
  FrameHandler handler_;
  Device device_;
};
