#include "design/PetalRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Adds `mass` (grid pixels of area) at grid position (x, y), shared bilinearly
// between the four pixels around it.
inline void splat(const CoverageGrid& g, double x, double y, double mass)
{
  x -= 0.5; // pixel centres
  y -= 0.5;
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  if (ix < 0 || iy < 0 || ix + 1 >= g.width || iy + 1 >= g.height)
    return;
  const double fx = x - ix, fy = y - iy;
  float* row = g.data + std::size_t(iy) * g.width + ix;
  row[0] += float(mass * (1 - fx) * (1 - fy));
  row[1] += float(mass * fx * (1 - fy));
  row[g.width] += float(mass * (1 - fx) * fy);
  row[g.width + 1] += float(mass * fx * fy);
}

double bezier(double u, double a, double b, double c, double d)
{
  const double v = 1 - u;
  return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
}

} // namespace

void splatPetal(const CoverageGrid& grid, const PetalProfile& shape, QPointF c, double r0, const Petal& petal,
                double grow)
{
  const double s = grid.scale;
  const double d = petal.length;
  // Radius and half width of the outline at its four control points, grid pixels.
  const double rho[4] = {r0 * s, (r0 + shape.lowAt * d) * s, (r0 + shape.highAt * d) * s, (r0 + d) * s};
  const double tau[4] = {rho[0] * std::sin(shape.baseHalf), rho[1] * std::sin(shape.lowHalf),
                         rho[2] * std::sin(shape.highHalf), 0};
  const double g = grow * s;
  const double x0 = (c.x() - grid.origin.x()) * s, y0 = (c.y() - grid.origin.y()) * s;
  auto along = [&](double radius, double mass) {
    splat(grid, x0 + radius * petal.cosPhi, y0 + radius * petal.sinPhi, mass);
  };

  // At most a pixel between splats, so the row reads as a line, not dots.
  const int steps = std::max(2, int(std::ceil(rho[3] - rho[0])) + 1);
  double lastRho = rho[0], lastTau = tau[0];
  for (int i = 1; i <= steps; ++i) {
    const double u = double(i) / steps;
    const double r = bezier(u, rho[0], rho[1], rho[2], rho[3]);
    const double t = bezier(u, tau[0], tau[1], tau[2], tau[3]);
    // The strip between the last sample and this one: mean width times its depth.
    along((r + lastRho) / 2, (t + lastTau + 2 * g) * (r - lastRho));
    lastRho = r;
    lastTau = t;
  }
  if (g > 0) { // what the grown shape adds beyond the base and the tip
    along(rho[0] - g / 2, (2 * tau[0] + 2 * g) * g);
    along(rho[3] + g / 2, std::numbers::pi * g * g / 2);
  }
}
