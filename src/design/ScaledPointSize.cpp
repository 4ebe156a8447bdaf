/*
 * Multiplies a base size by a text scale, up to a ceiling.
 */
#include "design/ScaledPointSize.h"

#include "platform/TextScale.h"

#include <algorithm>

double scaledPointSize(double base, double userScale)
{
  // Base 10 at scale 2 gives 16, not 20.
  return std::min(base * userScale, base * kMaxTextGrowth);
}

double scaledPointSize(double base) { return scaledPointSize(base, desktopTextScale()); }
