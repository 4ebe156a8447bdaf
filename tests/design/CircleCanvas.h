#pragma once

#include "design/V2CircleRenderer.h"
#include "design/V2Palette.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

// Test fixture: draws level-display frames over the window background and reads
// pixels back at design coordinates (units of min(w, h) / 364 from the centre).
struct CircleCanvas {
  explicit CircleCanvas(int side = 364, int height = 0)
      : image(side, height ? height : side, QImage::Format_ARGB32_Premultiplied)
  {
  }

  QImage& draw(V2CircleFrame f, V2BarState& mem)
  {
    image.fill(V2Palette::background());
    f.size = image.size();
    QPainter p(&image);
    renderer.draw(p, f, mem);
    return image;
  }

  double unit() const { return std::min(image.width(), image.height()) / 364.0; }
  QColor at(double dx, double dy) const
  {
    return image.pixelColor(int(std::floor(image.width() / 2.0 + dx * unit())),
                            int(std::floor(image.height() / 2.0 + dy * unit())));
  }
  // The pixel at angle phi (y down) and radius r, in design units.
  QColor polar(double phi, double r) const { return at(r * std::cos(phi), r * std::sin(phi)); }
  // How many pixels of a box (design units, centred on dx, dy) pass `test`.
  template <class Test> int count(double dx, double dy, double halfW, double halfH, Test test) const
  {
    int n = 0;
    const double k = unit();
    for (int y = int(image.height() / 2.0 + (dy - halfH) * k); y <= int(image.height() / 2.0 + (dy + halfH) * k); ++y)
      for (int x = int(image.width() / 2.0 + (dx - halfW) * k); x <= int(image.width() / 2.0 + (dx + halfW) * k); ++x)
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && test(image.pixelColor(x, y)))
          ++n;
    return n;
  }

  QImage image;
  V2CircleRenderer renderer;
};

// A time stamp of a realistic size (seconds since 2001) where the idle sweep's head
// points along `headAngle`.
inline double timeWithSweepHead(double headAngle)
{
  constexpr double kTurn = 2.6; // seconds per turn of the sweep
  const double base = 24.0e7 * kTurn;
  double rot = headAngle + std::numbers::pi / 2; // the head sits at rot - pi/2
  rot = std::fmod(rot + 4 * std::numbers::pi, 2 * std::numbers::pi);
  return base + rot / (2 * std::numbers::pi) * kTurn;
}
