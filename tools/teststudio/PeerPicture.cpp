/*
 * Builds forwarded camera messages byte by byte, and paints and encodes in memory the pictures
 * that can go into them.
 */
#include "PeerPicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

QByteArray PeerPicture::frame(uint32_t id, const QString& name, const QByteArray& jpeg) {
  // Cut after encoding to UTF-8, because the limit counts bytes, not characters; the size then
  // fits the one length byte.
  const QByteArray n = name.toUtf8().left(kMaxNameBytes);
  QByteArray b("PCAM");
  // Lowest byte first: id 1000000 (0x000F4240) goes out as 40 42 0F 00.
  for (int i = 0; i < 4; ++i) b.append(char(id >> (8 * i)));
  b.append(char(uint8_t(n.size())));
  b.append(n);
  b.append(jpeg);
  return b;
}

QByteArray PeerPicture::testJpeg(const QColor& colour, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QPainter p(&image);
  p.fillRect(width / 4, height / 4, width / 2, height / 2, colour.lighter(160));
  p.end();
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "JPG", 80);
  return jpeg;
}

QByteArray PeerPicture::plain(const QColor& colour, int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, format);
  return bytes;
}
