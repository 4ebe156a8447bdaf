#pragma once

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

// Camera pictures for the scanner's tests, drawn at run time: codes written with
// the QR writer, placed on a dim background the size of a camera frame.
namespace QRPictures {

inline QImage code(const QString& text, int side = 240,
                   ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode) {
  ZXing::MultiFormatWriter writer(format);
  writer.setMargin(2);
  writer.setEncoding(ZXing::CharacterSet::UTF8);
  const int height = format == ZXing::BarcodeFormat::QRCode ? side : side / 3;
  const ZXing::BitMatrix m = writer.encode(text.toStdString(), side, height);
  QImage img(m.width(), m.height(), QImage::Format_RGB32);
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) img.setPixel(x, y, m.get(x, y) ? 0xff000000 : 0xffffffff);
  return img;
}

// A 640 × 480 frame with each picture drawn at its place.
inline QImage frame(const QList<QPair<QImage, QPoint>>& pictures) {
  QImage f(640, 480, QImage::Format_RGB32);
  f.fill(QColor(70, 64, 60));
  QPainter p(&f);
  for (const auto& [picture, at] : pictures) p.drawImage(at, picture);
  return f;
}

inline QImage noise() {
  QImage f(640, 480, QImage::Format_RGB32);
  QRandomGenerator rng(7);
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) f.setPixel(x, y, rng.bounded(2) ? 0xff000000 : 0xffffffff);
  return f;
}

}  // namespace QRPictures
