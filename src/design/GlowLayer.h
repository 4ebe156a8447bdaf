#pragma once

#include "design/PetalRaster.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <vector>

// A soft copy of a shape: a glow without offset, or a blurred fill. Paint the shape's
// coverage into the mask, blur it, and lay it over a canvas in one colour. The mask
// is held at a lower resolution when the blur is wide (a wide blur hides the loss),
// and every buffer is kept between frames, so a frame no larger than an earlier
// one allocates nothing. The blur is three box passes each way, close to a Gaussian of sigma
// = radius / 2, how a shadow's blur radius is usually read.
class GlowLayer {
public:
  // Start a mask over `area` (canvas units) able to hold blurs up to `maxRadius`
  // without clipping. `deviceScale` is device pixels per canvas unit. Returns a
  // painter drawing in canvas units; paint coverage with an opaque colour.
  QPainter& begin(const QRectF& area, double maxRadius, double deviceScale);
  // The same, for a caller that writes coverage (0-1) straight into the mask. The
  // resolution suits blurs from `minRadius` up (0: from maxRadius).
  CoverageGrid beginGrid(const QRectF& area, double maxRadius, double deviceScale, double minRadius = 0);
  // The blurred mask, for a caller that composes it itself: coverage per pixel of grid().
  const float* result() const { return buf_.data(); }
  CoverageGrid grid() const;
  // Finish painting and blur the mask with `radius` (canvas units).
  void blur(double radius);
  // Draw the blurred mask over `p` in `color` (its alpha scales the whole glow). A
  // mask drawn again in the same colour is not coloured again.
  void draw(QPainter& p, const QColor& color);

private:
  void prepare(const QRectF& area, double maxRadius, double deviceScale, double minRadius);
  void endPainting();
  void boxPasses(double sigmaPixels);
  void colorize(const QColor& color); // colored_ from the mask

  // Coverage, in the alpha of 32-bit pixels: the raster engine fills an Alpha8
  // image on a slow general path (about 15 times slower for a small shape).
  QImage mask_;
  QImage colored_;  // the colourised result, premultiplied ARGB
  QColor coloredIn_; // the colour colored_ holds the present mask in; invalid: none
  std::vector<float> buf_, tmp_, sums_, zeros_;
  QPainter painter_;
  QRectF area_;
  double unitToMask_ = 1; // mask pixels per canvas unit
  int width_ = 0, height_ = 0;
  bool painting_ = false;
};
