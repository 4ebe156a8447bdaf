// The studio's replies on the upload socket: any bytes give a reply or nothing,
// never a crash or a hang.
#include "session/UploadMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  if (const auto r = UploadMessage::readReply(text)) {
    // Touch what the upload reads, so the sanitizers see every field.
    volatile qint64 n = (r->error ? r->error->size() : 0) + r->got.value_or(0) + r->ready + r->done;
    (void)n;
  }
  return 0;
}
