#pragma once

#include "media/TileDecoder.h"

#include <QByteArrayView>
#include <QImage>

// The studio's two canvases (0 screen, 1 camera) and the drawing of tile messages
// into them. Used on the "video" queue only. A canvas is an opaque RGB bitmap of the
// message's size, black until drawn; tiles are drawn unscaled at their top-left
// corner and clipped to the canvas.
class PictureCanvases {
public:
  // The largest canvas (or tile) we make: an 8K screen, 132 MB at 4 bytes a pixel.
  static constexpr qint64 kMaxPixels = 7680LL * 4320;

  explicit PictureCanvases(qint64 maxPixels = kMaxPixels);

  // Draws a tile message into its channel's canvas, making the canvas first when
  // the message may. Returns the channel when every announced tile was drawn (the
  // canvas is worth publishing), -1 when the message was ignored or a tile was
  // truncated or undecodable (the tiles before it stay drawn).
  int draw(QByteArrayView message);

  // The channel's canvas, null while it has none.
  const QImage& canvas(int channel) const { return canvas_[channel & 1]; }
  void drop(int channel) { canvas_[channel & 1] = QImage(); }

private:
  QImage* target(int channel, uint8_t flags, int width, int height);

  const qint64 maxPixels_;
  QImage canvas_[2];
  TileDecoder decoder_;
};
