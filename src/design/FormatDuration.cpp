#include "design/FormatDuration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// Beyond this a double no longer fits a 64-bit count of seconds.
constexpr double kMaxSeconds = 9.2e18;
constexpr std::int64_t kHour = 3600;
} // namespace

QString formatDuration(double seconds)
{
  if (!(seconds > 0)) // also NaN
    seconds = 0;
  const auto s = std::int64_t(std::min(seconds, kMaxSeconds));
  if (s >= kHour)
    return QString::asprintf("%lld:%02d:%02d", (long long)(s / kHour), int(s % kHour / 60), int(s % 60));
  return QString::asprintf("%d:%02d", int(s / 60), int(s % 60));
}
