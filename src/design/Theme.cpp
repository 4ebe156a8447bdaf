/*
 * Supplies fixed colours and scaled text sizes to QML. A colour is built on its first call and
 * kept in a function-local static, so it stays the same for the whole run, as the CONSTANT
 * properties promise. Both size methods go through the free scaledPointSize, so its growth cap
 * holds for each.
 */
#include "design/Theme.h"

#include "design/ScaledPointSize.h"
#include "design/V2Palette.h"

namespace {
// The result is translucent, so the shade seen depends on what lies beneath.
QColor whiteAt(double opacity)
{
  QColor c(Qt::white);
  c.setAlphaF(float(opacity));
  return c;
}
} // namespace

QColor Theme::background() { static const QColor c = V2Palette::background(); return c; }
QColor Theme::panel() { static const QColor c = V2Palette::panel(); return c; }
QColor Theme::line() { static const QColor c = V2Palette::line(); return c; }
QColor Theme::accent() { static const QColor c = V2Palette::accent(); return c; }
QColor Theme::highlight() { static const QColor c = V2Palette::highlight(); return c; }
QColor Theme::text() { static const QColor c = whiteAt(0.92); return c; }
QColor Theme::white() { static const QColor c(Qt::white); return c; }
QColor Theme::secondary() { static const QColor c = whiteAt(0.5); return c; }
QColor Theme::soft() { static const QColor c = whiteAt(0.62); return c; }
QColor Theme::muted() { static const QColor c = whiteAt(0.6); return c; }
QColor Theme::surface() { static const QColor c(22, 22, 26); return c; }

double Theme::scaledPointSize(double base) const { return ::scaledPointSize(base); }

double Theme::scaledFontPoints(double base) const
{
  constexpr double kFontPointsPerPoint = 72.0 / 96.0;
  // The cap comes before the unit change: base 20 at scale 2 is held to 32, then becomes 24.
  return ::scaledPointSize(base) * kFontPointsPerPoint;
}
