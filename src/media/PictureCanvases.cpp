/*
 * Paints encoded tiles into one bitmap per channel. draw() lets PictureMessage check the header,
 * gets the bitmap from target(), then reads, decodes and paints tile after tile, the shared offset
 * leading from each to the next.
 */
#include "media/PictureCanvases.h"

#include "media/PictureMessage.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {
// Copies an opaque tile row by row, clipped to the canvas.
void copyClipped(const QImage& tile, int x, int y, QImage& canvas) {
  const int left = std::max(0, x), top = std::max(0, y);
  // A tile 64 wide at x 1900 on a canvas 1920 wide ends at 1920, so 20 pixels, 80 bytes, are
  // copied per row.
  const int right = std::min(canvas.width(), x + tile.width());
  const int bottom = std::min(canvas.height(), y + tile.height());
  if (left >= right || top >= bottom) return;
  const size_t rowBytes = size_t(right - left) * 4;
  for (int row = top; row < bottom; ++row)
    std::memcpy(canvas.scanLine(row) + size_t(left) * 4,
                tile.constScanLine(row - y) + size_t(left - x) * 4, rowBytes);
}
}  // namespace

PictureCanvases::PictureCanvases(qint64 maxPixels) : maxPixels_(maxPixels), decoder_(maxPixels) {}

QImage* PictureCanvases::target(int channel, uint8_t flags, int width, int height) {
  QImage& c = canvas_[channel];
  if (!c.isNull() && c.width() == width && c.height() == height) return &c;
  // Without the flag a message of another size is ignored and the old canvas stays.
  if (!(flags & PictureMessage::kMayCreate)) return nullptr;
  // A canvas that can't be made leaves the channel without one.
  c = QImage();
  // Widened first: 65535 x 65535 would overflow int.
  if (qint64(width) * height > maxPixels_) return nullptr;
  QImage made(width, height, QImage::Format_RGB32);
  if (made.isNull()) return nullptr;
  made.fill(Qt::black);
  c = std::move(made);
  return &c;
}

int PictureCanvases::draw(QByteArrayView message) {
  const auto h = PictureMessage::drawable(message);
  if (!h) return -1;
  QImage* canvas = target(h->channel, h->flags, h->width, h->height);
  if (!canvas) return -1;
  qsizetype offset = PictureMessage::kHeaderBytes;
  for (int i = 0; i < h->tiles; ++i) {
    const auto tile = PictureMessage::tileAt(message, offset);
    if (!tile) return -1;
    const QImage image = decoder_.decode(tile->image);
    if (image.isNull()) return -1;
    // Transparent pixels must blend with what is already drawn; opaque tiles skip the painter.
    if (image.hasAlphaChannel()) {
      QPainter(canvas).drawImage(tile->x, tile->y, image);
    } else {
      copyClipped(image, tile->x, tile->y, *canvas);
    }
  }
  return h->channel;
}
