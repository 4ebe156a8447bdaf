/*
 * Turns JPEG bytes into a 32-bit image sized from their header; if either the header or the pixels
 * fail to decode, the result is a null image.
 */
#pragma once

#include <QByteArray>
#include <QImage>

#include <turbojpeg.h>

// A JPEG decoded with TurboJPEG, as tests read the camera's pictures.
inline QImage decodeJpeg(const QByteArray& jpeg) {
  tjhandle h = tjInitDecompress();
  int w = 0, hgt = 0, sub = 0, space = 0;
  QImage out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
  if (tjDecompressHeader3(h, bytes, jpeg.size(), &w, &hgt, &sub, &space) == 0 && w > 0 && hgt > 0) {
    QImage image(w, hgt, QImage::Format_RGB32);
    // BGRX is how Format_RGB32 lies in memory on little-endian machines.
    if (tjDecompress2(h, bytes, jpeg.size(), image.bits(), w, int(image.bytesPerLine()), hgt, TJPF_BGRX, 0) == 0)
      out = image;
  }
  tjDestroy(h);
  return out;
}
