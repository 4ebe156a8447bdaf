#pragma once

#include <array>

// The level display's memory between frames: the smoothed band values drawn as
// petals (0-35 the left channel's bands low to high, 36-71 the right's) and the
// time stamp of the last frame drawn. Changed in place by the renderer.
inline constexpr int kBands = 36;
inline constexpr int kBars = 2 * kBands;

struct V2BarState {
  std::array<float, kBars> bar{};
  double t = 0;
};
