// Other listeners' camera pictures: any binary message must parse to a frame
// whose parts lie inside it, or to nothing; its picture decodes, with the peer
// pictures' decoder, to nothing or to a picture within the size limits.
#include "media/PeerPictureQueue.h"
#include "session/Frames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TileDecoder decoder = PeerPictureQueue::makeDecoder();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto p = Frames::parsePeerPicture(bytes);
  if (p && 9 + p->jpeg.size() > bytes.size()) std::abort();
  if (p && !Frames::isPeerPicture(bytes)) std::abort();
  if (!p || p->jpeg.size() > PeerPictureQueue::kMaxBytes) return 0;
  const QImage image = decoder.decode(p->jpeg);
  if (!image.isNull() && (image.width() > PeerPictureQueue::kMaxSide || image.height() > PeerPictureQueue::kMaxSide))
    std::abort();
  return 0;
}
