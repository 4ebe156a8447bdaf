#include "design/PetalRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Adds `fill` and `grown` (grid pixels of area) at grid position (x, y) to the two
// buffers, each shared bilinearly between the four pixels around it.
inline void splat(const CoverageGrid& g, float* second, float x, float y, float fill, float grown)
{
  x -= 0.5f; // pixel centres
  y -= 0.5f;
  // Off the grid's left or top edge: dropped, as a splat reaching past the others is.
  // Past this test a truncation is the floor, far cheaper without SSE4.1.
  if (x < 0 || y < 0)
    return;
  const int ix = int(x), iy = int(y);
  if (ix + 1 >= g.width || iy + 1 >= g.height)
    return;
  const float fx = x - float(ix), fy = y - float(iy);
  const float w01 = (1 - fx) * fy, w11 = fx * fy;
  const float w00 = (1 - fx) - w01, w10 = fx - w11;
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

// A cubic Bezier curve (one coordinate) stepped in equal steps of its parameter by
// forward differences: three additions a step instead of evaluating the polynomial.
class CubicSteps {
public:
  CubicSteps(double a, double b, double c, double d, int steps)
  {
    const double h = 1.0 / steps;
    // The curve as a + c1 u + c2 u^2 + c3 u^3.
    const double c1 = 3 * (b - a), c2 = 3 * (a - 2 * b + c), c3 = d - a + 3 * (b - c);
    value_ = a;
    d1_ = ((c3 * h + c2) * h + c1) * h;
    d2_ = (6 * c3 * h + 2 * c2) * h * h;
    d3_ = 6 * c3 * h * h * h;
  }
  double next()
  {
    value_ += d1_;
    d1_ += d2_;
    d2_ += d3_;
    return value_;
  }

private:
  double value_, d1_, d2_, d3_;
};

} // namespace

void splatPetal(const CoverageGrid& grid, float* grown, const PetalProfile& shape, QPointF c, double r0,
                const Petal& petal, double grow, float fillWeight)
{
  const double s = grid.scale;
  const double d = petal.length;
  // Radius and half width of the outline at its four control points, grid pixels.
  const double rho[4] = {r0 * s, (r0 + shape.lowAt * d) * s, (r0 + shape.highAt * d) * s, (r0 + d) * s};
  const double tau[4] = {rho[0] * shape.baseHalf, rho[1] * shape.lowHalf, rho[2] * shape.highHalf, 0};
  const double g = grow * s;
  const double x0 = (c.x() - grid.origin.x()) * s, y0 = (c.y() - grid.origin.y()) * s;
  auto along = [&](double radius, double fill, double extra) {
    splat(grid, grown, float(x0 + radius * petal.cosPhi), float(y0 + radius * petal.sinPhi), float(fill),
          float(fill * (1 + fillWeight) + extra));
  };

  // At most a pixel between splats, so the row reads as a line, not dots.
  const int steps = std::max(2, int(std::ceil(rho[3] - rho[0])) + 1);
  CubicSteps rhoSteps(rho[0], rho[1], rho[2], rho[3], steps), tauSteps(tau[0], tau[1], tau[2], tau[3], steps);
  double lastRho = rho[0], lastTau = tau[0];
  for (int i = 1; i <= steps; ++i) {
    const double r = rhoSteps.next();
    const double t = tauSteps.next();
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
