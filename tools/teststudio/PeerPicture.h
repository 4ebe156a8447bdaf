#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <cstdint>

// Another listener's camera picture as the studio forwards it: "PCAM", the
// listener's id (UInt32 little-endian), the name's length (one byte), the name in
// UTF-8, then one JPEG; no JPEG says that listener's camera has gone.
namespace PeerPicture {
constexpr int kMaxNameBytes = 255;  // the length is one byte

QByteArray frame(uint32_t id, const QString& name, const QByteArray& jpeg);
// A plain test picture: a colour field with a lighter square, as a JPEG.
QByteArray testJpeg(const QColor& colour, int width = 160, int height = 120);
// One colour all over, in any format Qt writes ("PNG", "BMP", …).
QByteArray plain(const QColor& colour, int width, int height, const char* format = "PNG");
}  // namespace PeerPicture
