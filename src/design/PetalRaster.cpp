#include "design/PetalRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Adds `fill` and `grown` (grid pixels of area) at grid position (x, y) to the two
// buffers, each shared bilinearly between the four pixels around it.
inline void splat(const CoverageGrid& g, float* second, double x, double y, float fill, float grown)
{
  x -= 0.5; // pixel centres
  y -= 0.5;
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  if (ix < 0 || iy < 0 || ix + 1 >= g.width || iy + 1 >= g.height)
    return;
  const auto fx = float(x - ix), fy = float(y - iy);
  const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
  const std::size_t at = std::size_t(iy) * g.width + ix;
  float* a = g.data + at;
  a[0] += fill * w00;
  a[1] += fill * w10;
  a[g.width] += fill * w01;
  a[g.width + 1] += fill * w11;
  float* b = second + at;
  b[0] += grown * w00;
  b[1] += grown * w10;
  b[g.width] += grown * w01;
  b[g.width + 1] += grown * w11;
}

double bezier(double u, double a, double b, double c, double d)
{
  const double v = 1 - u;
  return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
}

} // namespace

void splatPetal(const CoverageGrid& grid, float* grown, const PetalProfile& shape, QPointF c, double r0,
                const Petal& petal, double grow, float fillWeight)
{
  const double s = grid.scale;
  const double d = petal.length;
  // Radius and half width of the outline at its four control points, grid pixels.
  const double rho[4] = {r0 * s, (r0 + shape.lowAt * d) * s, (r0 + shape.highAt * d) * s, (r0 + d) * s};
  const double tau[4] = {rho[0] * std::sin(shape.baseHalf), rho[1] * std::sin(shape.lowHalf),
                         rho[2] * std::sin(shape.highHalf), 0};
  const double g = grow * s;
  const double x0 = (c.x() - grid.origin.x()) * s, y0 = (c.y() - grid.origin.y()) * s;
  auto along = [&](double radius, double fill, double extra) {
    splat(grid, grown, x0 + radius * petal.cosPhi, y0 + radius * petal.sinPhi, float(fill),
          float(fill * (1 + fillWeight) + extra));
  };

  // At most a pixel between splats, so the row reads as a line, not dots.
  const int steps = std::max(2, int(std::ceil(rho[3] - rho[0])) + 1);
  double lastRho = rho[0], lastTau = tau[0];
  for (int i = 1; i <= steps; ++i) {
    const double u = double(i) / steps;
    const double r = bezier(u, rho[0], rho[1], rho[2], rho[3]);
    const double t = bezier(u, tau[0], tau[1], tau[2], tau[3]);
    // The strip between the last sample and this one: mean width times its depth.
    along((r + lastRho) / 2, (t + lastTau) * (r - lastRho), 2 * g * (r - lastRho));
    lastRho = r;
    lastTau = t;
  }
  if (g > 0) { // what the grown shape adds beyond the base and the tip
    along(rho[0] - g / 2, 0, (2 * tau[0] + 2 * g) * g);
    along(rho[3] + g / 2, 0, std::numbers::pi * g * g / 2);
  }
}
