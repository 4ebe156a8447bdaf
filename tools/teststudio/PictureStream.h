#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

class StudioConnection;

// The studio's pictures on one pictures socket: tile messages for two canvases,
// the screen (channel 0, a moving test pattern) and the camera (channel 1, a colour
// card), each first sent whole and then as the tiles that changed.
class PictureStream : public QObject {
  Q_OBJECT

public:
  struct Tile {
    quint16 x, y;
    QByteArray image;  // any encoded image; JPEG here
  };

  static constexpr quint8 kMayCreate = 0x1;  // flag: the message may (re)create the canvas
  static constexpr int kScreenW = 640, kScreenH = 360;
  static constexpr int kCameraW = 320, kCameraH = 240;
  static constexpr int kBox = 80;       // the moving square's side, and the tile size

  // flags, channel, canvas width and height, tile count, then each tile: x, y,
  // 4 free bytes, the image length and the image (little-endian throughout).
  static QByteArray message(quint8 flags, int channel, int width, int height, const QList<Tile>& tiles);
  // {"type":"screen","ch":channel,"state":state}
  static QJsonObject state(int channel, int state);

  PictureStream(StudioConnection* to, int perSecond);

private:
  void frame();

  StudioConnection* to_;
  QTimer timer_;
  int step_ = 0;
  int boxX_ = 0;  // where the square was drawn last
};
