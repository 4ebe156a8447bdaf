/*
 * Picks the camera messages out of a connection's recorded binary messages and turns each one's
 * JPEG into an image. cameraFrames passes each binary through read, which checks and strips the
 * tag and hands the rest to decode. A JPEG that fails to decode still yields a frame, with its
 * bytes kept.
 */
#include "CameraFrame.h"

#include "StudioConnection.h"

#include <turbojpeg.h>

namespace {

const QByteArray kTag = QByteArrayLiteral("VIDE");

// Larger pictures than a listener's camera ever sends are not decoded.
constexpr int kMaxSide = 4096;

}  // namespace

QImage CameraFrame::decode(const QByteArray& jpeg) {
  tjhandle h = tjInitDecompress();
  if (!h) return {};
  QImage out;
  int w = 0, height = 0, sub = 0, space = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
  // The header comes first so that the size is checked before pixels are allocated: a picture 4097
  // wide ends here with a null image.
  if (tjDecompressHeader3(h, bytes, static_cast<unsigned long>(jpeg.size()), &w, &height, &sub, &space) == 0 &&
      w > 0 && height > 0 && w <= kMaxSide && height <= kMaxSide) {
    QImage image(w, height, QImage::Format_RGB32);
    if (tjDecompress2(h, bytes, static_cast<unsigned long>(jpeg.size()), image.bits(), w,
                      int(image.bytesPerLine()), height, TJPF_BGRX, 0) == 0)
      out = image;
  }
  tjDestroy(h);
  return out;
}

std::optional<CameraFrame> CameraFrame::read(const QByteArray& message) {
  if (!message.startsWith(kTag)) return std::nullopt;
  CameraFrame f;
  f.jpeg = message.mid(kTag.size());
  f.off = f.jpeg.isEmpty();
  if (!f.off) f.picture = decode(f.jpeg);
  return f;
}

QList<CameraFrame> cameraFrames(const StudioConnection& connection) {
  QList<CameraFrame> out;
  for (const QByteArray& b : connection.binaries())
    if (auto f = CameraFrame::read(b)) out.append(*f);
  return out;
}
