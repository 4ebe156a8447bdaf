/*
 * Turns the bytes of one tile into a QImage, taking the JPEG path when they start with FF D8 FF
 * and the PNG path otherwise. Both paths read the dimensions from the header and check them with
 * fits() before the pixels are decoded, then bring the picture down to the fit side. The JPEG path
 * writes into a scratch buffer kept between calls, while the PNG path keeps nothing. Failures come
 * back as a null image.
 */
#include "media/TileDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <turbojpeg.h>

#include <algorithm>
#include <new>
#include <optional>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TJPF_BGRX lays out QImage::Format_RGB32 on little-endian machines only");

namespace {
constexpr int kPixelBytes = 4;
// A warning (truncated or corrupt data) counts as not decoded: half a tile must not
// be drawn. Limiting the scans stops a progressive JPEG built to take forever.
constexpr int kJpegFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

bool isJpeg(QByteArrayView b) {
  return b.size() >= 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
// The array above also holds the literal's terminating NUL, so its sizeof would be 9.
constexpr qsizetype kPngSignatureBytes = 8;
constexpr qsizetype kChunkFrame = 12;  // length, type, then the data, then its CRC

// The PNG with only the chunks that make its pixels (header, palette,
// transparency, data, end), or nothing when a chunk runs past the end. libpng
// reserves an ancillary chunk's announced length before reading it, so a few bytes
// claiming a gigabyte text chunk would otherwise cost a gigabyte.
std::optional<QByteArray> pngPixelChunks(QByteArrayView b) {
  if (b.size() < kPngSignatureBytes || b.first(kPngSignatureBytes) != QByteArrayView(kPngSignature, kPngSignatureBytes))
    return std::nullopt;
  QByteArray out = b.first(kPngSignatureBytes).toByteArray();
  for (qsizetype at = kPngSignatureBytes; at < b.size();) {
    // Also keeps the subtraction in the length check below from going negative.
    if (b.size() - at < kChunkFrame) return std::nullopt;
    const quint32 length = quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 |
                           quint32(uchar(b[at + 2])) << 8 | quint32(uchar(b[at + 3]));
    // Compared with what is left, not added to the offset, so a huge length cannot overflow: with
    // 100 bytes and a chunk at 33, 55 data bytes pass and 56 do not.
    if (length > quint64(b.size() - at - kChunkFrame)) return std::nullopt;
    const QByteArrayView type = b.sliced(at + 4, 4);
    const QByteArrayView chunk = b.sliced(at, kChunkFrame + qsizetype(length));
    // Chunks are copied whole, so their CRCs still match.
    if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
      out.append(chunk.data(), chunk.size());
    at += chunk.size();
    if (type == "IEND") break;
  }
  return out;
}
}  // namespace

TileDecoder::TileDecoder(qint64 maxPixels, int maxSide, int fitSide)
    : maxPixels_(maxPixels), maxSide_(maxSide), fitSide_(fitSide), tj_(tjInitDecompress()) {}

TileDecoder::~TileDecoder() {
  if (tj_) tjDestroy(tj_);
}

QImage TileDecoder::decode(QByteArrayView bytes) { return isJpeg(bytes) ? jpeg(bytes) : png(bytes); }

// The product is taken in 64 bits: 65536 × 65536 would overflow an int.
bool TileDecoder::fits(int width, int height) const {
  return width > 0 && height > 0 && width <= maxSide_ && height <= maxSide_ &&
         qint64(width) * height <= maxPixels_;
}

// Never enlarges. With a fit side of 512, 2000 × 1000 gives 512 × 256; 5000 × 2 would round to a
// height of 0, hence the minimum of 1.
QSize TileDecoder::fitted(QSize size) const {
  if (fitSide_ == kUnscaled || std::max(size.width(), size.height()) <= fitSide_) return size;
  const double k = double(fitSide_) / std::max(size.width(), size.height());
  return QSize(std::max(1, qRound(size.width() * k)), std::max(1, qRound(size.height() * k)));
}

QImage TileDecoder::scaledToFit(const QImage& image) const {
  const QSize size = fitted(image.size());
  if (size == image.size()) return image;
  return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TileDecoder::jpeg(QByteArrayView bytes) {
  // Without a decompressor only JPEG tiles fail; PNG still works.
  if (!tj_) return {};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj_, data, size, &w, &h, &subsamp, &colorspace) != 0) return {};
  if (!fits(w, h)) return {};
  const QSize want = fitted(QSize(w, h));
  if (want != QSize(w, h)) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
      const tjscalingfactor f = factors[i];
      // For 2000 × 1000 wanted at 512 × 256, 3/8 (750 × 375) qualifies but 1/4 (500 × 250) is too
      // small; scaledToFit() does the rest.
      if (f.num < f.denom && TJSCALED(w, f) >= want.width() && TJSCALED(h, f) >= want.height() &&
          TJSCALED(w, f) < TJSCALED(w, best))
        best = f;
    }
    w = TJSCALED(w, best);
    h = TJSCALED(h, best);
  }
  const size_t need = size_t(w) * size_t(h) * kPixelBytes;
  if (scratchBytes_ < need) {
    // Freed first, so the old and new buffers never exist together.
    scratch_.reset();
    scratch_.reset(new (std::nothrow) uchar[need]);
    scratchBytes_ = scratch_ ? need : 0;
    if (!scratch_) return {};
  }
  if (tjDecompress2(tj_, data, size, scratch_.get(), w, w * kPixelBytes, h, TJPF_BGRX, kJpegFlags) != 0)
    return {};
  return scaledToFit(QImage(scratch_.get(), w, h, w * kPixelBytes, QImage::Format_RGB32));
}

QImage TileDecoder::png(QByteArrayView bytes) const {
  std::optional<QByteArray> raw = pngPixelChunks(bytes);
  if (!raw) return {};
  QBuffer buffer(&*raw);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // An unreadable header gives an invalid size with negative sides, which fits() refuses.
  const QSize size = reader.size();
  if (!fits(size.width(), size.height())) return {};
  const QImage image = reader.read();
  if (image.isNull()) return {};
  return scaledToFit(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32));
}
