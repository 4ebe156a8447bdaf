// The studio's text messages and the status reply: any bytes, read with the
// reading rule, must give a message or nothing, never a crash or a hang.
#include "session/StatusReply.h"
#include "session/StudioMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (const auto m = StudioMessage::read(bytes)) {
    // Touch what a handler reads, so the sanitizers see every field.
    if (const auto* chat = std::get_if<StudioMessage::Chat>(&*m)) {
      volatile qsizetype n = chat->text.size() + chat->name.size() + (chat->file ? chat->file->id.size() : 0);
      (void)n;
    }
  }
  (void)StatusReply::decode(bytes);
  return 0;
}
