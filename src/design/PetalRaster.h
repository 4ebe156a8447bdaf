#pragma once

#include <QPointF>

// Coverage of the level display's petals. A petal is a thin spike along a radius,
// at most a point or so wide, and a general path rasteriser spends most of its time
// on such shapes; here each petal is laid down as a row of small area-preserving
// splats along its axis, each carrying the petal's width at that radius, which is
// the exact coverage of a shape narrower than a pixel and close to it for wider ones.

// A float coverage grid: canvas point p lands on grid pixel (p - origin) * scale.
struct CoverageGrid {
  float* data = nullptr;
  int width = 0, height = 0;
  double scale = 1;
  QPointF origin;
};

struct Petal {
  double cosPhi, sinPhi; // the petal's axis
  double length;         // R - R0, canvas units
};

// The petal outline's half width at its base and at its curves' two control points,
// as angles, and where those control points lie along the petal (fractions of its
// length): the shape's cubic outline, base to tip.
struct PetalProfile {
  double baseHalf, lowHalf, highHalf;
  double lowAt, highAt;
};

// Adds one petal's coverage (centre c, base radius r0) to `grid`: the fill alone to
// grid.data, and to `grown` (a second buffer of the same layout) the fill grown on
// every side by `grow` canvas units (half an outline stroke's width), plus
// `fillWeight` times the fill.
void splatPetal(const CoverageGrid& grid, float* grown, const PetalProfile& shape, QPointF c, double r0,
                const Petal& petal, double grow, float fillWeight);
