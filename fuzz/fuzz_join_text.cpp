// Join texts come from links that other programs open and from scanned codes:
// any text must normalise and classify, and its meeting query must read, without
// a crash or a hang.
#include "session/Endpoints.h"
#include "session/JoinText.h"
#include "session/MeetingQuery.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Endpoints endpoints = Endpoints::standard();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto target = JoinText::classify(JoinText::normalise(text.trimmed()), endpoints);
  if (const auto* name = std::get_if<JoinText::Name>(&target)) {
    const MeetingQuery meeting = MeetingQuery::read(name->items);
    (void)meeting.windowError(2.0e9);
  }
  (void)JoinText::isNewSession(text, text.left(text.size() / 2));
  return 0;
}
