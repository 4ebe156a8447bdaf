#include "media/TileDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <turbojpeg.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TJPF_BGRX lays out QImage::Format_RGB32 on little-endian machines only");

namespace {
constexpr int kPixelBytes = 4;
// A warning (truncated or corrupt data) counts as not decoded: half a tile must not
// be drawn. Limiting the scans stops a progressive JPEG built to take forever.
constexpr int kJpegFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

bool isJpeg(QByteArrayView b) {
  return b.size() >= 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}
}  // namespace

TileDecoder::TileDecoder(qint64 maxPixels) : maxPixels_(maxPixels), tj_(tjInitDecompress()) {}

TileDecoder::~TileDecoder() {
  if (tj_) tjDestroy(tj_);
}

QImage TileDecoder::decode(QByteArrayView bytes) { return isJpeg(bytes) ? jpeg(bytes) : png(bytes); }

QImage TileDecoder::jpeg(QByteArrayView bytes) {
  if (!tj_) return {};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj_, data, size, &w, &h, &subsamp, &colorspace) != 0) return {};
  if (w <= 0 || h <= 0 || qint64(w) * h > maxPixels_) return {};
  const size_t need = size_t(w) * size_t(h) * kPixelBytes;
  if (scratch_.size() < need) scratch_.resize(need);
  if (tjDecompress2(tj_, data, size, scratch_.data(), w, w * kPixelBytes, h, TJPF_BGRX, kJpegFlags) != 0)
    return {};
  return QImage(scratch_.data(), w, h, w * kPixelBytes, QImage::Format_RGB32);
}

QImage TileDecoder::png(QByteArrayView bytes) const {
  QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
  QBuffer buffer(&raw);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  const QSize size = reader.size();
  if (size.isEmpty() || qint64(size.width()) * size.height() > maxPixels_) return {};
  const QImage image = reader.read();
  if (image.isNull()) return {};
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
}
