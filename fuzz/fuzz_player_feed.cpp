// Player::feed on arbitrary bytes: any packet, of any format and length, must be
// taken or dropped without a crash, an overrun or a runaway allocation, and the
// ring must stay playable afterwards.
#include "media/Player.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {
constexpr double kRates[] = {48000, 44100, 8000, 50000, 96000, 0, 192000};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Player player(false);
  static uint64_t inputs = 0;
  ++inputs;
  // Now and then a rate change, including rates outside the AAC table and none.
  if (size > 17 && data[0] == 0xA5) player.start(kRates[data[1] % std::size(kRates)]);
  player.feed(data, size);
  float left[512], right[512];
  float* out[2] = {left, right};
  player.render(int(size % 512) + 1, out);
  player.status();
  if (inputs % 32 == 0) player.spectrum();
  return 0;
}
