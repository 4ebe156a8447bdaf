// Other listeners' camera pictures: any binary message must parse to a frame
// whose parts lie inside it, or to nothing.
#include "session/Frames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto p = Frames::parsePeerPicture(bytes);
  if (p && 9 + p->jpeg.size() > bytes.size()) std::abort();
  if (p && !Frames::isPeerPicture(bytes)) std::abort();
  return 0;
}
