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
  // A picture wider or taller than maxSide is refused too.
  explicit TileDecoder(qint64 maxPixels, int maxSide = std::numeric_limits<int>::max());
  ~TileDecoder();
  TileDecoder(const TileDecoder&) = delete;
  TileDecoder& operator=(const TileDecoder&) = delete;

  // The decoded tile (RGB32 for JPEG, RGB32 or premultiplied ARGB32 for PNG), or a
  // null image when the bytes don't decode or the tile is too large. A JPEG result
  // shares this decoder's buffer and is valid until the next call.
  QImage decode(QByteArrayView bytes);

private:
  QImage jpeg(QByteArrayView bytes);
  QImage png(QByteArrayView bytes) const;
  bool fits(int width, int height) const;

  const qint64 maxPixels_;
  const int maxSide_;
  void* tj_;  // the TurboJPEG decompressor
  // JPEG pixels, reused from tile to tile; left uninitialised, so a header that
  // claims a large tile and then fails costs address space, not memory.
  std::unique_ptr<uchar[]> scratch_;
  size_t scratchBytes_ = 0;
};
