/*
 * Encodes canvas tile messages and, on a timer, sends a square moving across a striped background.
 * The first frame sends both canvases whole; later ones send only the band of the screen that
 * changed, so they rely on the listener having kept what came before. The step counter sets the
 * square's position, and the last position tells which band to repaint.
 */
#include "PictureStream.h"

#include "StudioConnection.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

namespace {

void putU16(QByteArray& b, quint16 v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}

void putU32(QByteArray& b, quint32 v) {
  for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i)));
}

QByteArray jpeg(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 75);
  return out;
}

// Grey stripes: a background on which the moving square is easy to follow.
QImage screenBackground() {
  QImage image(PictureStream::kScreenW, PictureStream::kScreenH, QImage::Format_RGB32);
  QPainter p(&image);
  for (int x = 0; x < image.width(); x += PictureStream::kBox)
    p.fillRect(x, 0, PictureStream::kBox, image.height(), (x / PictureStream::kBox) % 2 ? QColor(40, 40, 46) : QColor(60, 60, 68));
  return image;
}

}  // namespace

QByteArray PictureStream::message(quint8 flags, int channel, int width, int height, const QList<Tile>& tiles) {
  QByteArray b;
  b.append(char(flags));
  b.append(char(channel & 1));
  putU16(b, quint16(width));
  putU16(b, quint16(height));
  putU16(b, quint16(tiles.size()));
  for (const Tile& t : tiles) {
    putU16(b, t.x);
    putU16(b, t.y);
    putU32(b, 0);
    putU32(b, quint32(t.image.size()));
    b.append(t.image);
  }
  return b;
}

QJsonObject PictureStream::state(int channel, int state) {
  return {{"type", "screen"}, {"ch", channel}, {"state", state}};
}

// The connection is the parent, so the stream and its timer are deleted with it. The first frame
// goes out from here, without waiting for the timer.
PictureStream::PictureStream(StudioConnection* to, int perSecond) : QObject(to), to_(to) {
  connect(&timer_, &QTimer::timeout, this, &PictureStream::frame);
  // Whole milliseconds: 30 a second gives 33 ms. Zero or less counts as one a second, which also
  // avoids dividing by zero.
  timer_.start(1000 / std::max(perSecond, 1));
  frame();
}

void PictureStream::frame() {
  const QImage background = screenBackground();
  // A quarter of the side per step, 20 pixels, wrapping at 560: step 27 is at 540, step 28 back at
  // 0.
  const int x = (step_ * kBox / 4) % (kScreenW - kBox);
  const int y = (kScreenH - kBox) / 2;
  QImage box(kBox, kBox, QImage::Format_RGB32);
  box.fill(QColor(47, 168, 255));

  if (step_ == 0) {
    // Both canvases whole, first.
    QImage screen = background;
    QPainter(&screen).drawImage(x, y, box);
    to_->sendBinary(message(kMayCreate, 0, kScreenW, kScreenH, {{0, 0, jpeg(screen)}}));
    QImage card(kCameraW, kCameraH, QImage::Format_RGB32);
    card.fill(QColor(200, 120, 60));
    to_->sendBinary(message(kMayCreate, 1, kCameraW, kCameraH, {{0, 0, jpeg(card)}}));
  } else {
    // The strip the square left and the one it moved to, as tiles of the background.
    const int left = std::min(boxX_, x) / kBox * kBox;
    // Widened to whole tile columns: from 20 to 40 the strip runs from 0 to 160. On the wrap from
    // 540 to 0 it is the full 640.
    const int right = std::min(kScreenW, (std::max(boxX_, x) + kBox + kBox - 1) / kBox * kBox);
    QImage strip = background.copy(left, y, right - left, kBox);
    QPainter(&strip).drawImage(x - left, 0, box);
    to_->sendBinary(message(0, 0, kScreenW, kScreenH, {{quint16(left), quint16(y), jpeg(strip)}}));
  }
  boxX_ = x;
  ++step_;
}
