#pragma once

// The text-size rule: a base size follows the user's text scale, but never grows
// past kMaxTextGrowth times the base, so the big captions still fit their layouts.
inline constexpr double kMaxTextGrowth = 1.6;

double scaledPointSize(double base, double userScale);
// With the desktop's text scale (platform/TextScale.h).
double scaledPointSize(double base);
