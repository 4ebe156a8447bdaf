#pragma once

#include "design/CenteredText.h"
#include "design/GlowLayer.h"
#include "design/PetalRaster.h"
#include "design/V2CircleFrame.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <array>
#include <vector>

// The level display's frame arithmetic, kept apart from the painting so it can be
// checked on its own.
namespace v2circle {
// The design is drawn at this size; every length is in its units times the scale.
inline constexpr double kDesignSize = 364;
// Below this unit (a display smaller than 163.8 points) only rings and petals show.
inline constexpr double kMinDetailUnit = 0.45;
// A frame later than this after the previous one (a hidden window) counts as this.
inline constexpr double kMaxStep = 0.1;

// dt of the frame at `t`, and the state's clock moved to `t`.
double stepFrame(V2BarState& mem, double t);
// The petals' band values after a frame of `dt` (live: toward `target`; otherwise
// the sweep at angle `rot`).
void smooth(V2BarState& mem, const std::array<float, kBars>& target, bool isLive, double dt, double rot);
// The sweep angle at time t: one turn every 2.6 s.
double sweepAngle(double t);
// Height of a meter's fill for a level, in canvas units (k: the design unit).
double meterFill(float level, double k);
bool meterDrawsFill(double fill);
// The decibel read-out under a meter, and whether it shows in the alert colour.
QString meterReadout(float decibels);
bool meterAlert(float decibels);
} // namespace v2circle

// Draws frames of the level display. Holds only buffers and layers that depend on the
// canvas size (kept between frames); what moves from frame to frame is in V2BarState.
class V2CircleRenderer {
public:
  V2CircleRenderer();
  void draw(QPainter& p, const V2CircleFrame& f, V2BarState& mem);

private:
  struct Geometry {
    double w, h, k, cx, cy;
  };
  void buildPetals(const Geometry& g, const V2CircleFrame& f, const V2BarState& mem, double rot, double& sumA);
  void splatAll(const CoverageGrid& grid, float* grown, const Geometry& g, float fillWeight) const;
  void paintPetals(QPainter& p, const Geometry& g, const V2CircleFrame& f, double opacity);
  // Row `row` of the joined glow, interpolated to the petal layer's `width` pixels.
  const float* wideGlowRow(const CoverageGrid& glow, int row, int width);
  void paintRim(QPainter& p, const Geometry& g, double breathing, double deviceScale);
  void paintDetails(QPainter& p, const Geometry& g, const V2CircleFrame& f);
  void paintClock(QPainter& p, const Geometry& g, const V2CircleFrame& f);
  void paintMeter(QPainter& p, const Geometry& g, const V2CircleFrame& f, int channel);
  void paintPill(QPainter& p, const Geometry& g, const V2CircleFrame& f);
  void ensureStaticLayer(const Geometry& g, double deviceScale, bool meters);
  void ensureFonts(double k, double dpi);

  // Fixed per petal: pseudo-random jitter, and the terms of sin(1.7 j + 5t) and
  // sin(2.3 t + j) that do not depend on time.
  std::array<double, 2 * 360> jitter_;
  std::array<double, 360> sin17_, cos17_, sinJ_, cosJ_;

  // This frame's petals, and their coverage at full resolution: the fill alone, and
  // the fill grown by its outline stroke.
  std::array<Petal, 2 * 360> petals_;
  int petalCount_ = 0;
  QRectF petalBounds_; // around every petal of this frame
  double petalReach_ = 0; // the farthest tip from the centre
  std::vector<float> fillCoverage_, strokeCoverage_;
  QImage petalLayer_;
  std::vector<int> glowX_, glowY_;
  std::vector<float> glowFracX_, glowFracY_, glowAlpha_;
  // Two rows of glowAlpha_ at the layer's width, and which rows they are.
  std::vector<float> glowWide_;
  std::array<int, 2> wideRows_{-1, -1};
  // The rim, drawn for one breathing value, unit and device scale (and its size).
  QImage rimLayer_;
  std::array<double, 4> rimFor_{};
  std::vector<float> rimProfile_;
  GlowLayer petalBlur_, petalShadow_, clockGlow_;
  // Each meter's glow, and the fill (left, top, height) and device scale it is for.
  std::array<GlowLayer, 2> meterGlows_;
  std::array<std::array<double, 4>, 2> meterGlowFor_{};
  // When the petals' glows were made; for which unit, device scale and liveness; and
  // around which petals.
  double glowAt_ = -1;
  std::array<double, 3> glowFor_{};
  QRectF glowPetals_;

  // The band, the disc and the meters' tracks do not move: drawn once per canvas size.
  QImage staticLayer_;
  QSizeF staticFor_;
  double staticScale_ = 0;
  bool staticMeters_ = false;

  QFont clockFont_, letterFont_, readoutFont_, pillFont_;
  CenteredText clockLine_, pillLine_;
  std::array<CenteredText, 2> letters_, readouts_;
  double fontsForK_ = -1, fontsForDpi_ = -1;
  QString clockText_;       // the clock text whose glow is in clockGlow_
  double clockGlowK_ = -1;
  QString pillText_;        // the label whose width is in pillWidth_
  double pillWidth_ = 0, pillWidthK_ = -1;
};
