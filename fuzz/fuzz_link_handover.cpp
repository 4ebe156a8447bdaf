// Whatever arrives on the link socket, as one launch sends it: the line is read
// without a crash, within its limit, and a link is never blank.
#include "app/HandoverLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr qint64 kMaxBytes = 64;  // small, so the fuzzer reaches both sides of it
  const QByteArrayView received(reinterpret_cast<const char*>(data), qsizetype(size));
  const HandoverLine line = HandoverLine::read(received, kMaxBytes);
  switch (line.state) {
    case HandoverLine::State::partial:
      if (received.contains('\n') && received.indexOf('\n') <= kMaxBytes) std::abort();
      if (received.size() > kMaxBytes || line.link) std::abort();
      break;
    case HandoverLine::State::tooLong:
      if (received.size() <= kMaxBytes || line.link) std::abort();
      break;
    case HandoverLine::State::complete:
      if (received.indexOf('\n') < 0 || received.indexOf('\n') > kMaxBytes) std::abort();
      if (line.link && (line.link->isEmpty() || line.link->trimmed() != *line.link)) std::abort();
      break;
  }
  return 0;
}
