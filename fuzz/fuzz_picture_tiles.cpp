// Tile messages from the pictures socket: any bytes must draw into a canvas of the
// announced size or leave it alone, never read or write outside a buffer, and
// never make a canvas larger than the limit. The same bytes as a state text must
// read as a state or as nothing.
#include "media/PictureCanvases.h"
#include "media/PictureMessage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Small enough that a run stays quick; the rules are the same at any limit.
constexpr qint64 kFuzzMaxPixels = 512 * 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  PictureCanvases canvases(kFuzzMaxPixels);
  // Canvases to draw into for messages without the create flag.
  canvases.draw(QByteArray("\x01\x00\x40\x00\x30\x00\x00\x00", 8));
  canvases.draw(QByteArray("\x01\x01\x40\x00\x30\x00\x00\x00", 8));

  const int drawn = canvases.draw(bytes);
  const auto h = PictureMessage::drawable(bytes);
  if (drawn >= 0) {
    if (!h || drawn != h->channel) std::abort();
    const QImage& c = canvases.canvas(drawn);
    if (c.width() != h->width || c.height() != h->height) std::abort();
  }
  for (int ch = 0; ch < 2; ++ch) {
    const QImage& c = canvases.canvas(ch);
    if (!c.isNull() && qint64(c.width()) * c.height() > kFuzzMaxPixels) std::abort();
  }

  const QString text = QString::fromUtf8(bytes);
  if (const auto s = PictureMessage::state(text)) {
    const auto cleared = PictureMessage::clears(*s);
    if (cleared && *cleared != 0 && *cleared != 1) std::abort();
    (void)PictureMessage::note(*s);
  }
  if (const auto look = PictureMessage::guardLook(text); look && look->channel != 0 && look->channel != 1)
    std::abort();
  return 0;
}
