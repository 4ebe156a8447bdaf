#pragma once

#include "ListenDriver.h"

#include "media/MyCamera.h"
#include "media/StudioVideo.h"
#include "platform/Clock.h"

#include "PeerPicture.h"
#include "TestStudio.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <memory>

// The pictures a test needs on a real session: the studio's screen and camera, the
// own preview and other listeners' pictures set directly, or the session joined to
// the test studio, which sends peers' pictures over the session socket and its
// moving test pattern over the pictures socket.
class PictureDriver : public ListenDriver {
  Q_OBJECT

public:
  using ListenDriver::ListenDriver;

  // A test pattern of w × h: a colour field with a lighter band, so the aspect and
  // the fit show in screenshots. 0 × 0 clears the picture.
  static QImage pattern(int w, int h, const QColor& colour) {
    if (w <= 0 || h <= 0) return {};
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(w / 8, h / 3, w * 3 / 4, h / 3), colour.lighter(160));
    p.fillRect(QRect(w / 8, h / 3, w / 8, h / 3), Qt::white);
    return image;
  }

  Q_INVOKABLE void screen(int w, int h) { real()->video()->setScreen(pattern(w, h, QColor(40, 90, 160))); }
  Q_INVOKABLE void camera(int w, int h) { real()->video()->setCamera(pattern(w, h, QColor(150, 70, 60))); }
  // The own camera on (or off) with a preview of w × h (0 × 0: none yet).
  Q_INVOKABLE void ownCamera(bool on, int w = 0, int h = 0) {
    real()->setCamOn(on);
    real()->setMyPreview(pattern(w, h, QColor(60, 140, 90)));
  }
  // Another listener's picture that arrived `age` seconds ago.
  Q_INVOKABLE void peer(int id, const QString& name, double age = 0) {
    auto peers = real()->peers();
    peers.insert(quint32(id), SessionPeer{quint32(id), name, pattern(160, 120, QColor(120, 90, 170)), Clock::now() - age});
    real()->setPeers(peers);
  }
  Q_INVOKABLE void dropPeer(int id) {
    auto peers = real()->peers();
    peers.remove(quint32(id));
    real()->setPeers(peers);
  }
  // Whether the own camera is switched to the back camera.
  Q_INVOKABLE bool cameraBack() const { return real()->camera()->back(); }
  Q_INVOKABLE void live() {
    setState(Session::Live);
    real()->setHelloed(true);
    real()->setStarted(true);
  }
  Q_INVOKABLE void talk(bool ok, bool muted, bool started) {
    real()->setTalkOK(ok);
    real()->setHostMuted(muted);
    real()->setStarted(started);
  }

  // ---- Against the test studio ----
  // A fresh session joined to a new test studio, which shares its pictures, by
  // the studio's local address.
  Q_INVOKABLE void joinStudio() {
    fresh();
    TestStudio::Options options;
    options.hello = QJsonObject{{"screen", true}};
    options.sound.reset();  // no audio: these tests look at pictures only
    studio_ = std::make_unique<TestStudio>(options);
    if (!studio_->start()) qFatal("the test studio did not start");
    real()->join(QStringLiteral("127.0.0.1:%1").arg(studio_->port()), false);
  }
  // The own camera through the session (the test pattern source: CORVINTALE_CAMERA=test).
  Q_INVOKABLE void setCam(bool on) { real()->setCam(on); }
  // The studio forwards another listener's camera picture (an empty one removes it).
  Q_INVOKABLE void studioPeer(int id, const QString& name, bool gone = false) {
    studio_->sendPeerPicture(quint32(id), name, gone ? QByteArray() : PeerPicture::testJpeg(QColor(200, 120, 40)));
  }

private:
  std::unique_ptr<TestStudio> studio_;
};
