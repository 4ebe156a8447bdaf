#pragma once

#include <QByteArrayView>
#include <QImage>

#include <cstddef>
#include <limits>
#include <memory>

// Decodes one encoded picture tile: JPEG with libjpeg-turbo, PNG with Qt's reader.
// A tile larger than the pixel limit is refused before anything is allocated for
// it, so a hostile header cannot make us reserve gigabytes. One thread at a time.
class TileDecoder {
public:
  static constexpr int kUnscaled = 0;

  // A picture wider or taller than maxSide is refused too. With a fitSide, a
  // picture with a longer side comes out scaled down to that side, keeping its
  // shape; a JPEG is decoded at the smallest of libjpeg-turbo's reduced sizes that
  // still covers it, so the full size is never made.
  explicit TileDecoder(qint64 maxPixels, int maxSide = std::numeric_limits<int>::max(), int fitSide = kUnscaled);
  ~TileDecoder();
  TileDecoder(const TileDecoder&) = delete;
  TileDecoder& operator=(const TileDecoder&) = delete;

  // The decoded tile (RGB32 for JPEG, RGB32 or premultiplied ARGB32 for PNG), or a
  // null image when the bytes don't decode or the tile is too large. A JPEG result
  // may share this decoder's buffer and is then valid until the next call.
  QImage decode(QByteArrayView bytes);

private:
  QImage jpeg(QByteArrayView bytes);
  QImage png(QByteArrayView bytes) const;
  bool fits(int width, int height) const;
  // The size a picture of that size comes out at.
  QSize fitted(QSize size) const;
  QImage scaledToFit(const QImage& image) const;

  const qint64 maxPixels_;
  const int maxSide_;
  const int fitSide_;
  void* tj_;  // the TurboJPEG decompressor
  // JPEG pixels, reused from tile to tile; left uninitialised, so a header that
  // claims a large tile and then fails costs address space, not memory.
  std::unique_ptr<uchar[]> scratch_;
  size_t scratchBytes_ = 0;
};
