// Chat lines come from other listeners and the studio: any text must give links
// that lie inside it, in order and apart, and rich text, without a crash or a hang.
#include "session/ChatLinks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  qsizetype after = 0;
  for (const ChatLinks::Link& l : ChatLinks::find(line)) {
    if (l.start < after || l.length <= 0 || l.start + l.length > line.size() || l.url.host().isEmpty()) std::abort();
    after = l.start + l.length;
  }
  (void)ChatLinks::html(line);
  return 0;
}
