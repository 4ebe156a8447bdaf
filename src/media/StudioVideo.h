#pragma once

#include "media/Counter.h"
#include "media/PictureCanvases.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class WebSocketTask;

// The studio's screen and camera pictures, from the pictures socket. The socket's
// life lives here: connect, stop, and a reconnect 1 s after every failure keeping
// the pictures on show. Tile messages are drawn into one canvas per channel on the
// serial queue "video"; a finished canvas is published to the main thread only when
// no newer update of its channel is waiting. State texts pass through the same
// queue, so they take effect after the tiles received before them. The queue is
// bounded: when its messages (tiles and texts, until handled) would pass
// kMaxQueuedBytes, or a tile message waited longer than kMaxLag, everything
// queued is dropped and the socket reopened as after a failure (the new socket's
// first message makes the canvas anew); the pictures stay on show meanwhile.
//
// Threads: the observable properties on the main thread; the receive callbacks and
// `replayGuard_` on the net thread; the canvases on "video". Work of a socket that
// has since been stopped or replaced is told apart by its generation number.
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
  // How long tile messages of a channel the studio reported missing are dropped:
  // tiles still in flight from before the report must not bring the picture back.
  static constexpr double kReplayGuard = 1.5;
  // The queue's bounds: four whole messages of the largest size, and a second behind.
  static constexpr int kMaxQueuedBytes = 32 * 1024 * 1024;
  static constexpr double kMaxLag = 1.0;

  explicit StudioVideo(QObject* parent = nullptr);
  ~StudioVideo() override;

  // Closes any current socket and opens one at the address (schemes "ws" and
  // "wss" only); with keepPictures the current pictures stay until new ones come.
  void connect(const QUrl& address, bool keepPictures);
  // Closes the socket (1001) and clears the canvases and pictures.
  void stop();

  // Null images stand for "none".
  QImage screen() const { return screen_; }
  void setScreen(const QImage& v);
  QImage camera() const { return camera_; }
  void setCamera(const QImage& v);
  bool cameraOff() const { return cameraOff_; }
  // true also clears the camera picture and drops the camera canvas.
  void setCameraOff(bool v);
  QString note() const { return note_; }

  // The current pictures socket, none while closed.
  std::shared_ptr<WebSocketTask> socket() const { return ws_; }

  // Tile messages received and not yet drawn, both channels and per channel.
  Counter backlog;
  Counter backlogCh[2];
  // The bytes of those messages.
  Counter queuedBytes;

signals:
  void screenChanged();
  void cameraChanged();
  void cameraOffChanged();
  void noteChanged();

private:
  // Net thread.
  void receive(const QByteArray& message, int gen);
  void receiveText(const QString& text, int gen);
  // Any thread: drops the queue and reopens the socket of generation `gen`.
  void overflow(int gen);
  // "video" queue.
  void process(const QByteArray& message, int channel, double receivedAt, int gen, quint64 epoch, bool remakes);
  void resetCanvases(int gen);
  void decodeTiles(const QByteArray& message, int gen);
  void publishCanvas(int channel, int gen);
  void published(int channel);
  void clearCameraCanvas();
  // Main thread.
  void closeSocket();  // stop() without clearing the pictures
  void publish(const QImage& image, int channel, double decodedAt, int gen);
  void handleState(const QString& text, int gen);
  void reconnect(const std::shared_ptr<WebSocketTask>& task);
  void reconnectLater(const std::shared_ptr<WebSocketTask>& failed);
  void reopen(int gen);
  void setNote(const QString& v);

  QImage screen_;
  QImage camera_;
  bool cameraOff_ = false;
  QString note_;
  std::shared_ptr<WebSocketTask> ws_;
  std::optional<QUrl> link_;
  // The current socket's number, raised by every stop on the main thread and by an
  // overflow (from the generation it drops only); read by the net thread's
  // callbacks and by "video".
  std::atomic<int> gen_{0};
  // Per channel: when the studio last reported it missing (net thread only).
  std::optional<double> replayGuard_[2];
  // Per channel, net thread only: the size the canvas has once every message
  // received so far is drawn.
  QSize madeSize_[2];
  // Per channel: the number of the newest message that makes its canvas anew
  // (written on the net thread, read on "video"). The messages received before it
  // would only draw into a canvas about to be replaced: they are not drawn.
  std::atomic<quint64> remade_[2]{};
  // "video" queue only: the canvases and the generation they belong to.
  PictureCanvases canvas_;
  int canvasGen_ = 0;
  // "video" only, per channel: a picture is on its way to the main thread (at
  // most one, so a slow main thread never has canvases piling up for it), and a
  // newer drawing is waiting for it to arrive.
  bool inFlight_[2] = {false, false};
  bool unpublished_[2] = {false, false};
  // Held weakly by the net thread's callbacks: gone with this object.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Last, so it is the first to go: its work still posted runs against live members.
  SerialQueue q_{"video"};
};
