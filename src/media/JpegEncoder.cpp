/*
 * Compresses pictures to JPEG through one TurboJPEG handle and one output buffer, both kept
 * between calls; the returned bytes are a copy, so the next call may overwrite the buffer.
 */
#include "media/JpegEncoder.h"

#include <turbojpeg.h>

JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {}

JpegEncoder::~JpegEncoder() {
  if (out_) tjFree(out_);
  if (handle_) tjDestroy(handle_);
}

QByteArray JpegEncoder::encode(const QImage& picture, int quality) {
  if (!handle_ || picture.isNull()) return {};
  // 32-bit xRGB words are B, G, R, x in memory on little-endian machines.
  const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  unsigned long size = capacity_;
  if (tjCompress2(handle_, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_BGRX, &out_,
                  &size, TJSAMP_420, quality, TJFLAG_FASTDCT) != 0)
    return {};
  // TurboJPEG sets size to this JPEG's length, so the largest length yet serves as the known
  // capacity: after 40,000 and then 30,000 bytes it stays 40,000.
  if (size > capacity_) capacity_ = size;
  return QByteArray(reinterpret_cast<const char*>(out_), qsizetype(size));
}
