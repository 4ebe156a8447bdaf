#pragma once

#include "platform/SerialQueue.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class WebSocketTask;

// The studio's screen and camera pictures, from the pictures socket. The socket's
// life lives here: connect, stop, and a reconnect 1 s after every failure keeping
// the pictures on show. Main thread, except the receive callbacks (net thread);
// tiles are decoded on the serial queue "video".
class StudioVideo : public QObject {
  Q_OBJECT
  Q_PROPERTY(QImage screen READ screen NOTIFY screenChanged)
  Q_PROPERTY(QImage camera READ camera NOTIFY cameraChanged)
  Q_PROPERTY(bool cameraOff READ cameraOff WRITE setCameraOff NOTIFY cameraOffChanged)
  Q_PROPERTY(QString note READ note NOTIFY noteChanged)

public:
  // Larger incoming messages fail the socket.
  static constexpr qint64 kMaxMessage = 8 * 1024 * 1024;
  // Delay before a failed socket is opened again; fixed, no backoff.
  static constexpr double kReconnectDelay = 1.0;

  explicit StudioVideo(QObject* parent = nullptr);
  ~StudioVideo() override;

  // Closes any current socket and opens one at the address (schemes "ws" and
  // "wss" only); with keepPictures the current pictures stay until new ones come.
  void connect(const QUrl& address, bool keepPictures);
  // Closes the socket (1001) and clears the pictures.
  void stop();

  // Null images stand for "none".
  QImage screen() const { return screen_; }
  void setScreen(const QImage& v);
  QImage camera() const { return camera_; }
  void setCamera(const QImage& v);
  bool cameraOff() const { return cameraOff_; }
  void setCameraOff(bool v);  // true also clears the camera picture
  QString note() const { return note_; }

  // The current pictures socket, none while closed.
  std::shared_ptr<WebSocketTask> socket() const { return ws_; }

signals:
  void screenChanged();
  void cameraChanged();
  void cameraOffChanged();
  void noteChanged();

private:
  void reconnect(const std::shared_ptr<WebSocketTask>& task);

  QImage screen_;
  QImage camera_;
  bool cameraOff_ = false;
  QString note_;
  std::shared_ptr<WebSocketTask> ws_;
  std::optional<QUrl> link_;
  // Held weakly by the net thread's callbacks: gone with this object.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  SerialQueue q_{"video"};
};
