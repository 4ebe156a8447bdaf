#include "design/V2CircleRenderer.h"

#include "design/FormatDuration.h"
#include "design/V2Palette.h"
#include "design/WideSimd.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRadialGradient>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Smoothing of the live bands, per second: petals rise fast and fall slower.
constexpr double kAttack = 22;
constexpr double kRelease = 9;
constexpr double kSweepRate = 2.41660973353061; // rad/s: one turn every 2.6 s
// The idle sweep: a head of this height with a tail decaying over this angle.
constexpr double kIdleBarPeak = 0.62;
constexpr double kIdlePetalPeak = 0.7;
constexpr double kSweepTail = 0.75;

constexpr int kPetalsPerSide = 360;
constexpr int kPetalsPerBand = kPetalsPerSide / kBands;
constexpr float kLiveCurve = 1.7f;     // petal height from band value: quiet bands stay short
constexpr double kMinAmplitude = 0.02; // shorter petals are not drawn
constexpr double kPetalWobble = 0.012; // radians of slow angular drift
constexpr double kPetalLine = 0.5;     // the petals' outline width
// The petals' glows are kept for frames less than this much later (seconds): at 60
// frames a second they are made 30 times a second, which looks the same.
constexpr double kGlowKeep = 0.025;
// A petal's outline: half widths at the base and at the two control points of its
// curves (0.11, 0.099 and 0.0165 degrees), which lie at 0.55 and 0.88 of its length.
const PetalProfile kPetalShape{std::sin(0.0019198621771937625), std::sin(0.0017278759594743863),
                               std::sin(0.00028797932657906436), 0.55, 0.88};

// Radii in design units.
constexpr double kPetalBase = 120;
constexpr double kPetalReach = 60;
constexpr double kBandOuter = 118;
constexpr double kBandInner = 82;
constexpr double kRim = 117.5;
constexpr double kInnerRing = 96;

constexpr double kMeterX = 52;
constexpr double kMeterTop = -36;
constexpr double kMeterWidth = 5;
constexpr double kMeterHeight = 50;
constexpr double kMinFill = 0.5; // points: a thinner fill would only be a smudge

QColor withAlpha(QColor c, double a)
{
  c.setAlphaF(float(a));
  return c;
}

QColor white(double a) { return withAlpha(Qt::white, a); }

void addCircle(QPainterPath& path, QPointF c, double r) { path.addEllipse(c, r, r); }

double normalCdf(double x) { return 0.5 * (1 + std::erf(x / std::numbers::sqrt2)); }

// The glow of a stroked circle (radius r, line `width`, line opacity `lineAlpha`):
// blurred, a thin ring is a radial profile, so it is painted as a radial gradient
// instead of blurring pixels (drawn once per size, into the still layer). `radius` is the glow's blur radius (sigma = radius / 2).
void ringGlow(QPainter& p, QPointF c, double r, double width, double lineAlpha, const QColor& color, double radius)
{
  constexpr int kSamples = 24;
  constexpr double kReach = 3.5; // sigmas
  const double sigma = radius / 2;
  const double inner = std::max(0.0, r - width / 2 - kReach * sigma);
  const double outer = r + width / 2 + kReach * sigma;
  // Inside the first sample the gradient pads with its colour, already about 0.
  QGradientStops stops(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    const double at = inner + (outer - inner) * i / kSamples;
    const double coverage = normalCdf((at - (r - width / 2)) / sigma) - normalCdf((at - (r + width / 2)) / sigma);
    stops[i] = {at / outer, withAlpha(color, color.alphaF() * lineAlpha * coverage)};
  }
  QRadialGradient g(c, outer);
  g.setStops(stops);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  addCircle(ring, c, outer);
  addCircle(ring, c, inner);
  p.fillPath(ring, g);
}

void strokeCircle(QPainter& p, QPointF c, double r, const QColor& color, double width)
{
  p.setPen(QPen(color, width));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r, r);
}

} // namespace

namespace v2circle {

double stepFrame(V2BarState& mem, double t)
{
  double dt = 0;
  if (mem.t > 0)
    dt = std::min(std::max(t - mem.t, 0.0), kMaxStep);
  mem.t = t;
  return dt;
}

double sweepAngle(double t) { return std::fmod(kSweepRate * t, kTwoPi); }

void smooth(V2BarState& mem, const std::array<float, kBars>& target, bool isLive, double dt, double rot)
{
  const auto attack = float(std::min(kAttack * dt, 1.0));
  const auto release = float(std::min(kRelease * dt, 1.0));
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kBands; ++i) {
      const int n = kBands * p + i;
      if (isLive) {
        const float rate = target[n] > mem.bar[n] ? attack : release;
        mem.bar[n] += rate * (target[n] - mem.bar[n]);
      } else {
        double a = (i + 0.5) / kBands * kPi;
        if (p == 0)
          a = kTwoPi - a;
        double d = rot - a;
        if (d < 0)
          d += kTwoPi;
        mem.bar[n] = float(kIdleBarPeak * std::exp(-d / kSweepTail));
      }
    }
  }
}

double meterFill(float level, double k)
{
  const double l = std::isnan(level) ? 0.0 : std::clamp(double(level), 0.0, 1.0);
  return l * kMeterHeight * k;
}

bool meterDrawsFill(double fill) { return fill > kMinFill; }

QString meterReadout(float decibels)
{
  // A value that is not a number reads as silence rather than "nan".
  if (!(decibels > -60.0f))
    return QStringLiteral("\u2013\u221E");
  return QString::asprintf("%.1f", double(std::min(decibels, 0.0f)));
}

// Compared in Float: -0.1 as a Float lies just below the Double -0.1.
bool meterAlert(float decibels) { return decibels >= -0.1f; }

} // namespace v2circle

using namespace v2circle;

V2CircleRenderer::V2CircleRenderer()
{
  for (int p = 0; p < 2; ++p)
    for (int j = 0; j < kPetalsPerSide; ++j) {
      const double x = std::abs(std::sin(12.9898 * j + 78.233 * p) * 43758.5453);
      jitter_[p * kPetalsPerSide + j] = x - std::floor(x);
    }
  for (int j = 0; j < kPetalsPerSide; ++j) {
    sin17_[j] = std::sin(1.7 * j);
    cos17_[j] = std::cos(1.7 * j);
    sinJ_[j] = std::sin(double(j));
    cosJ_[j] = std::cos(double(j));
  }
}

void V2CircleRenderer::draw(QPainter& p, const V2CircleFrame& f, V2BarState& mem)
{
  const double w = f.size.width(), h = f.size.height();
  const Geometry g{w, h, std::min(w, h) / kDesignSize, w / 2, h / 2};
  if (!(g.k > 0))
    return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  const double dt = stepFrame(mem, f.t);
  const double rot = sweepAngle(f.t);
  static const std::array<float, kBars> kSilence{};
  smooth(mem, f.isLive ? f.spectrum : kSilence, f.isLive, dt, rot);

  double sumA = 0;
  buildPetals(g, f, mem, rot, sumA);
  if (petalCount_ > 0)
    paintPetals(p, g, f, f.isLive ? sumA / petalCount_ * 0.5 + 0.45 : 0.85);

  const bool meters = !f.idle && g.k >= kMinDetailUnit;
  ensureStaticLayer(g, f.deviceScale, meters);
  const double half = staticLayer_.width() / staticLayer_.devicePixelRatio() / 2;
  p.drawImage(QPointF(g.cx - half, g.cy - half), staticLayer_);
  paintRim(p, g, f.isLive ? 0.0 : 0.5 + 0.5 * std::sin(2.4 * f.t), f.deviceScale);

  if (g.k >= kMinDetailUnit)
    paintDetails(p, g, f);
  p.restore();
}

void V2CircleRenderer::buildPetals(const Geometry& g, const V2CircleFrame& f, const V2BarState& mem, double rot,
                                   double& sumA)
{
  static constexpr int kWeights[5] = {1, 1, 2, 1, 1};
  const double sinWobble = std::sin(2.3 * f.t), cosWobble = std::cos(2.3 * f.t);
  const double sinPulse = std::sin(5 * f.t), cosPulse = std::cos(5 * f.t);
  const double r0 = kPetalBase * g.k;

  petalCount_ = 0;
  double left = g.cx, right = g.cx, top = g.cy, bottom = g.cy;
  petalReach_ = r0;
  for (int p = 0; p < 2; ++p) {
    const double s = p == 0 ? 1 : -1;
    for (int j = 0; j < kPetalsPerSide; ++j) {
      const double phi = kPi / 2 + s * (j + 0.5) / kPetalsPerSide * kPi
                         + kPetalWobble * (sinWobble * cosJ_[j] + cosWobble * sinJ_[j]);
      double a;
      if (f.isLive) {
        const int i = j / kPetalsPerBand;
        float sum = 0;
        int weights = 0;
        for (int o = -2; o <= 2; ++o) {
          if (i + o < 0 || i + o >= kBands)
            continue;
          sum += float(kWeights[o + 2]) * mem.bar[kBands * p + i + o];
          weights += kWeights[o + 2];
        }
        a = std::pow(sum / float(weights), kLiveCurve);
      } else {
        double e = std::fmod(rot - (phi + kPi / 2), kTwoPi);
        if (e < 0)
          e += kTwoPi;
        a = kIdlePetalPeak * std::exp(-e / kSweepTail);
      }
      if (a < kMinAmplitude)
        continue;

      const double pulse = sin17_[j] * cosPulse + cos17_[j] * sinPulse; // sin(1.7 j + 5 t)
      const double r = r0 + kPetalReach * a * (0.85 + 0.15 * pulse) * (0.5 + 0.5 * jitter_[p * kPetalsPerSide + j]) * g.k;
      const double cp = std::cos(phi), sp = std::sin(phi);
      petals_[petalCount_++] = {cp, sp, r - r0};
      for (double at : {r0, r}) {
        left = std::min(left, g.cx + at * cp);
        right = std::max(right, g.cx + at * cp);
        top = std::min(top, g.cy + at * sp);
        bottom = std::max(bottom, g.cy + at * sp);
      }
      petalReach_ = std::max(petalReach_, r);
      sumA += a;
    }
  }
  petalBounds_ = QRectF(QPointF(left, top), QPointF(right, bottom));
}

void V2CircleRenderer::splatAll(const CoverageGrid& grid, float* grown, const Geometry& g, float fillWeight) const
{
  const QPointF c(g.cx, g.cy);
  const double grow = kPetalLine / 2 * g.k;
  for (int i = 0; i < petalCount_; ++i)
    splatPetal(grid, grown, kPetalShape, c, kPetalBase * g.k, petals_[i], grow, fillWeight);
}

CORV_WIDE_SIMD void V2CircleRenderer::paintPetals(QPainter& p, const Geometry& g, const V2CircleFrame& f, double opacity)
{
  const QRectF area = petalBounds_;
  const double reach = petalReach_;
  const double blurRadius = 12 * g.k, shadowRadius = 8 * g.k;

  const double ds = f.deviceScale;

  // The blurred fill and the shadows of fill and stroke, on one grid: both are
  // accent glows, composed below together with the petals into a single layer.
  // The fill and the stroke each cast a shadow: their coverages add up.
  // The glows are soft and their blurs take most of a frame: at the live rate every
  // other frame keeps the last ones, while this frame's petals still lie within them.
  const double reuseReach = 0.5 * shadowRadius;
  const bool keepGlow = f.t >= glowAt_ && f.t - glowAt_ < kGlowKeep && glowFor_ == std::array<double, 3>{g.k, ds, double(f.isLive)}
                        && glowPetals_.adjusted(-reuseReach, -reuseReach, reuseReach, reuseReach).contains(area);
  if (!keepGlow) {
    splatAll(petalBlur_.beginGrid(area, blurRadius, ds, shadowRadius),
             petalShadow_.beginGrid(area, blurRadius, ds, shadowRadius).data, g, 1);
    petalBlur_.blur(blurRadius);
    petalShadow_.blur(shadowRadius);
    glowAt_ = f.t;
    glowFor_ = {g.k, ds, double(f.isLive)};
    glowPetals_ = area;
  }
  const CoverageGrid glow = petalBlur_.grid();

  // The layer, on the device's pixel grid and as large as the glows.
  const QRectF layer = QRectF(glow.origin, QSizeF(glow.width, glow.height) / glow.scale);
  const QPointF origin(std::floor(layer.left() * ds) / ds, std::floor(layer.top() * ds) / ds);
  const QSize size(int(std::ceil((layer.right() - origin.x()) * ds)), int(std::ceil((layer.bottom() - origin.y()) * ds)));
  // Buffers only grow, so a frame no larger than an earlier one allocates nothing.
  if (petalLayer_.width() < size.width() || petalLayer_.height() < size.height())
    petalLayer_ = QImage(size.expandedTo(petalLayer_.size()), QImage::Format_ARGB32_Premultiplied);
  // All zero here: the loop below clears every value it reads, and reads every
  // place a petal reaches, whatever this frame's layout.
  fillCoverage_.resize(std::size_t(size.width()) * size.height());
  strokeCoverage_.resize(fillCoverage_.size());
  petalLayer_.setDevicePixelRatio(ds);
  splatAll({fillCoverage_.data(), size.width(), size.height(), ds, origin}, strokeCoverage_.data(), g, 0);

  // Where each device pixel falls on the glow grid, for bilinear reads.
  auto lookup = [&](int n, double start, int cells, std::vector<int>& index, std::vector<float>& frac) {
    index.resize(std::size_t(n));
    frac.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const double at = std::clamp((start + (i + 0.5) / ds) * glow.scale - 0.5, 0.0, cells - 1.001);
      index[i] = int(at);
      frac[i] = float(at - index[i]);
    }
  };
  lookup(size.width(), origin.x() - glow.origin.x(), glow.width, glowX_, glowFracX_);
  lookup(size.height(), origin.y() - glow.origin.y(), glow.height, glowY_, glowFracY_);

  // The two glows joined on the coarse grid first: accent at this opacity.
  const float* blurred = petalBlur_.result();
  const float* shadowed = petalShadow_.result();
  const auto o = float(opacity);
  constexpr float kBlurOpacity = 0.55f;
  glowAlpha_.resize(std::size_t(glow.width) * glow.height);
  glowWide_.resize(2 * std::size_t(size.width()));
  for (std::size_t i = 0; i < glowAlpha_.size(); ++i)
    glowAlpha_[i] = 1.0f - (1.0f - kBlurOpacity * std::min(blurred[i], 1.0f)) * (1.0f - o * std::min(shadowed[i], 1.0f));

  const QColor accent = V2Palette::accent();
  const float ar = accent.redF() * 255.0f, ag = accent.greenF() * 255.0f, ab = accent.blueF() * 255.0f;
  // Only the ring from a little inside the petals' base to the glows' edge has
  // anything in it; the disc inside and the corners stay clear. The ring also
  // takes in every pixel a petal's splats reach (within 1.5 pixels of its grown
  // outline), however small the display.
  const double cx = (g.cx - origin.x()) * ds, cy = (g.cy - origin.y()) * ds;
  const double margin = std::max(1.5 * blurRadius * ds, kPetalLine / 2 * g.k * ds + 2);
  const double clearInside = std::max(0.0, kPetalBase * g.k * ds - margin);
  const double clearOutside = reach * ds + margin;
  wideRows_ = {-1, -1};
  for (int y = 0; y < size.height(); ++y) {
    auto* dst = reinterpret_cast<std::uint32_t*>(petalLayer_.scanLine(y));
    std::fill(dst, dst + size.width(), 0u);
    const double dy = std::abs(y + 0.5 - cy);
    if (dy >= clearOutside)
      continue;
    const double outerHalf = std::sqrt(clearOutside * clearOutside - dy * dy);
    const double innerHalf = dy < clearInside ? std::sqrt(clearInside * clearInside - dy * dy) : 0;
    float* fill = fillCoverage_.data() + std::size_t(y) * size.width();
    float* stroke = strokeCoverage_.data() + std::size_t(y) * size.width();
    // This row of the glow, between two of its coarse rows, each widened once.
    const float* __restrict h0 = wideGlowRow(glow, glowY_[y], size.width());
    const float* __restrict h1 = wideGlowRow(glow, glowY_[y] + 1, size.width());
    const float fy = glowFracY_[y];
    auto span = [&](int from, int to) {
      from = std::max(from, 0);
      to = std::min(to, size.width());
      // A plain loop the compiler vectorises.
      float* __restrict f0 = fill;
      float* __restrict s0 = stroke;
      std::uint32_t* __restrict out = dst;
      for (int x = from; x < to; ++x) {
        const float petal = 1.0f - (1.0f - o * std::min(f0[x], 1.0f)) * (1.0f - o * std::min(s0[x], 1.0f));
        f0[x] = s0[x] = 0; // ready for the next frame
        // White petals over the accent glow, premultiplied.
        const float under = (h0[x] + fy * (h1[x] - h0[x])) * (1.0f - petal);
        const float white = petal * 255.0f + 0.5f;
        const int r = int(white + ar * under), gr = int(white + ag * under);
        const int bl = int(white + ab * under), al = int(white + 255.0f * under);
        out[x] = (std::uint32_t(al) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(gr) << 8) | std::uint32_t(bl);
      }
    };
    const int left = int(std::floor(cx - outerHalf)), right = int(std::ceil(cx + outerHalf));
    if (innerHalf > 0) {
      span(left, int(std::ceil(cx - innerHalf)));
      span(int(std::floor(cx + innerHalf)), right);
    } else {
      span(left, right);
    }
  }
  p.drawImage(QRectF(origin, QSizeF(size) / ds), petalLayer_, QRectF(QPointF(0, 0), QSizeF(size)));
}

CORV_WIDE_SIMD const float* V2CircleRenderer::wideGlowRow(const CoverageGrid& glow, int row, int width)
{
  // Rows are asked for in order, each while the one above it is still in use: two
  // slots, each row taking the slot of the row two above it.
  const int slot = row & 1;
  float* wide = glowWide_.data() + std::size_t(slot) * width;
  if (wideRows_[slot] != row) {
    wideRows_[slot] = row;
    const float* coarse = glowAlpha_.data() + std::size_t(row) * glow.width;
    for (int x = 0; x < width; ++x) {
      const int gx = glowX_[x];
      wide[x] = coarse[gx] + glowFracX_[x] * (coarse[gx + 1] - coarse[gx]);
    }
  }
  return wide;
}

void V2CircleRenderer::ensureStaticLayer(const Geometry& g, double deviceScale, bool meters)
{
  if (staticFor_ == QSizeF(g.w, g.h) && staticScale_ == deviceScale && staticMeters_ == meters)
    return;
  staticFor_ = QSizeF(g.w, g.h);
  staticScale_ = deviceScale;
  staticMeters_ = meters;
  const double k = g.k;
  const double half = kBandOuter * k + 2;
  const int side = int(std::ceil(2 * half * deviceScale));
  staticLayer_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  staticLayer_.setDevicePixelRatio(deviceScale);
  staticLayer_.fill(Qt::transparent);
  const double halfSide = side / deviceScale / 2;
  const QPointF c(halfSide, halfSide);

  QPainter p(&staticLayer_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);

  QPainterPath band;
  band.setFillRule(Qt::OddEvenFill);
  addCircle(band, c, kBandOuter * k);
  addCircle(band, c, kBandInner * k);
  p.fillPath(band, QColor(5, 5, 8, 140)); // 0.55 opacity
  QRadialGradient sheen(c, kBandOuter * k);
  sheen.setStops({{0.69, white(0.035)}, {0.78, white(0.01)}, {0.9, white(0.02)}, {1.0, white(0.07)}});
  p.fillPath(band, sheen);
  {
    p.save();
    p.setClipPath(band);
    QRadialGradient light(c + QPointF(-40 * k, -70 * k), 150 * k); // from the upper left
    light.setColorAt(0, white(0.045));
    light.setColorAt(1, white(0));
    QPainterPath outer;
    addCircle(outer, c, kBandOuter * k);
    p.fillPath(outer, light);
    p.restore();
  }
  strokeCircle(p, c, kInnerRing * k, white(0.12), 3 * k);

  QPainterPath disc;
  addCircle(disc, c, kBandInner * k);
  QRadialGradient depth(c + QPointF(0, -16 * k), 98 * k);
  depth.setColorAt(0, QColor(17, 19, 24));
  depth.setColorAt(1, QColor(5, 5, 7));
  p.fillPath(disc, depth);
  QRadialGradient glow(c + QPointF(0, 92 * k), 95 * k); // from below
  glow.setColorAt(0, withAlpha(V2Palette::accent(), 0.5));
  glow.setColorAt(1, withAlpha(V2Palette::accent(), 0));
  p.fillPath(disc, glow); // the disc is its own clip
  ringGlow(p, c, kBandInner * k, 1.5 * k, 0.85, withAlpha(V2Palette::accent(), 0.8), 6 * k);
  strokeCircle(p, c, kBandInner * k, withAlpha(V2Palette::accent(), 0.85), 1.5 * k);

  // The meters' tracks: nothing drawn later reaches them but their own fills, which
  // go over them. Filled on the canvas every frame, these two small translucent
  // shapes took the raster engine's slow general path and cost more than the copy
  // of this whole layer.
  if (meters) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 71)); // 0.28 opacity
    const double radius = kMeterWidth / 2 * k;
    for (double x : {c.x() - kMeterX * k, c.x() + kMeterX * k})
      p.drawRoundedRect(QRectF(x - radius, c.y() + kMeterTop * k, kMeterWidth * k, kMeterHeight * k), radius, radius);
  }
}

void V2CircleRenderer::paintRim(QPainter& p, const Geometry& g, double b, double ds)
{
  // The breathing rim: a stroked circle over its own white glow. Drawn per pixel from
  // a radial profile (much cheaper than a gradient fill), and kept while it is still.
  const double lineAlpha = 0.3 + 0.3 * b, glowAlpha = 0.18 + 0.3 * b;
  const double sigma = (4 + 6 * b) * g.k / 2 * ds;
  const double r = kRim * g.k * ds, half = 0.75 * g.k * ds; // line width 1.5k
  const double inner = std::max(0.0, r - half - 3.5 * sigma), outer = r + half + 3.5 * sigma;
  const int side = int(std::ceil(2 * outer)) + 2;
  if (rimLayer_.isNull() || rimFor_ != std::array<double, 4>{b, g.k, ds, double(side)}) {
    rimFor_ = {b, g.k, ds, double(side)};
    if (rimLayer_.width() != side)
      rimLayer_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    rimLayer_.fill(Qt::transparent);
    constexpr int kPerPixel = 8; // profile samples per pixel of radius
    const int n = int((outer - inner) * kPerPixel) + 2;
    rimProfile_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const double at = inner + double(i) / kPerPixel;
      const double glow = glowAlpha * lineAlpha * (normalCdf((at - (r - half)) / sigma) - normalCdf((at - (r + half)) / sigma));
      // The line's own coverage, a pixel-wide box across the ring.
      const double line = lineAlpha * std::clamp(std::min(at + 0.5, r + half) - std::max(at - 0.5, r - half), 0.0, 1.0);
      rimProfile_[i] = float(1 - (1 - glow) * (1 - line));
    }
    // The ring is symmetric under both mirrors and the diagonal of its square, so
    // each value is worked out for one eighth of it (x <= y in the top-left quarter)
    // and written to all eight places.
    const double c = side / 2.0;
    const int last = side - 1;
    auto* pixels = reinterpret_cast<QRgb*>(rimLayer_.bits());
    auto row = [&](int y) { return pixels + std::size_t(y) * side; }; // 32-bit pixels: no padding
    for (int y = 0; y < (side + 1) / 2; ++y) {
      const double dy = y + 0.5 - c;
      if (std::abs(dy) >= outer)
        continue;
      QRgb* top = row(y);
      QRgb* bottom = row(last - y);
      for (int x = 0; x <= y; ++x) {
        const double dx = x + 0.5 - c;
        const double d2 = dx * dx + dy * dy;
        if (d2 >= outer * outer || d2 <= inner * inner)
          continue;
        const double at = (std::sqrt(d2) - inner) * kPerPixel;
        const int i = std::min(int(at), n - 2);
        const float a = rimProfile_[i] + float(at - i) * (rimProfile_[i + 1] - rimProfile_[i]);
        const int v = int(a * 255.0f + 0.5f);
        const QRgb pixel = qRgba(v, v, v, v);
        top[x] = top[last - x] = bottom[x] = bottom[last - x] = pixel;
        QRgb* left = row(x);
        QRgb* right = row(last - x);
        left[y] = left[last - y] = right[y] = right[last - y] = pixel;
      }
    }
    rimLayer_.setDevicePixelRatio(ds);
  }
  p.drawImage(QPointF(g.cx - side / ds / 2, g.cy - side / ds / 2), rimLayer_);
}

void V2CircleRenderer::ensureFonts(double k, double dpi)
{
  if (k == fontsForK_ && dpi == fontsForDpi_)
    return;
  fontsForK_ = k;
  fontsForDpi_ = dpi;
  // Sizes are in canvas units; QFont takes points at the device's dots per inch.
  auto font = [&](double size, QFont::Weight weight) {
    QFont f;
    f.setPointSizeF(size * k * 72.0 / dpi);
    f.setWeight(weight);
    return f;
  };
  clockFont_ = font(15, QFont::DemiBold);
  letterFont_ = font(10, QFont::DemiBold);
  readoutFont_ = font(9, QFont::Medium);
  pillFont_ = font(12, QFont::DemiBold);
  pillFont_.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
  clockGlowK_ = -1;
  pillWidthK_ = -1;
}

void V2CircleRenderer::paintDetails(QPainter& p, const Geometry& g, const V2CircleFrame& f)
{
  ensureFonts(g.k, p.device()->logicalDpiY());
  if (f.clock)
    paintClock(p, g, f);
  if (!f.idle) {
    paintMeter(p, g, f, 0);
    paintMeter(p, g, f, 1);
  }
  if (!f.clock && !f.label.isEmpty())
    paintPill(p, g, f);
}

void V2CircleRenderer::paintClock(QPainter& p, const Geometry& g, const V2CircleFrame& f)
{
  const QString text = formatDuration(f.songSec);
  const QPointF at(g.cx, g.cy - 41 * g.k);
  const double box = 60 * g.k; // half the glow's width
  const double glowRadius = 5 * g.k;
  if (text != clockText_ || clockGlowK_ != g.k) { // the glow changes once a second
    clockText_ = text;
    clockGlowK_ = g.k;
    QPainter& mask = clockGlow_.begin(QRectF(at.x() - box, at.y() - 12 * g.k, 2 * box, 24 * g.k), glowRadius,
                                      f.deviceScale);
    mask.setPen(Qt::black);
    clockLine_.draw(mask, clockFont_, text, at);
    clockGlow_.blur(glowRadius);
  }
  clockGlow_.draw(p, withAlpha(V2Palette::highlight(), 0.9));
  p.setPen(Qt::white);
  clockLine_.draw(p, clockFont_, text, at);
}

void V2CircleRenderer::paintMeter(QPainter& p, const Geometry& g, const V2CircleFrame& f, int channel)
{
  const double k = g.k;
  const double x = g.cx + (channel == 0 ? -kMeterX : kMeterX) * k;
  const double radius = kMeterWidth / 2 * k;
  const double bottom = g.cy + (kMeterTop + kMeterHeight) * k;

  const double fill = meterFill(f.levels[channel], k);
  if (meterDrawsFill(fill)) {
    const QRectF bar(x - radius, bottom - fill, kMeterWidth * k, fill);
    const double corner = std::min(fill / 2, radius);
    const double glowRadius = 5 * k;
    GlowLayer& glow = meterGlows_[channel];
    // The levels change with the session's tick, half as often as frames come.
    const std::array<double, 4> key{bar.x(), bar.y(), bar.height(), f.deviceScale};
    if (key != meterGlowFor_[channel]) {
      meterGlowFor_[channel] = key;
      QPainter& mask = glow.begin(bar, glowRadius, f.deviceScale);
      mask.drawRoundedRect(bar, corner, corner);
      glow.blur(glowRadius);
    }
    glow.draw(p, V2Palette::accent());
    p.setPen(Qt::NoPen);
    p.setBrush(V2Palette::accent());
    p.drawRoundedRect(bar, corner, corner);
  }

  p.setPen(Qt::white);
  letters_[channel].draw(p, letterFont_, channel == 0 ? QStringLiteral("L") : QStringLiteral("R"),
                         QPointF(x, g.cy + 22.5 * k));
  const float db = f.decibels[channel];
  p.setPen(meterAlert(db) ? V2Palette::alert() : white(0.85));
  readouts_[channel].draw(p, readoutFont_, meterReadout(db), QPointF(x, g.cy + 34 * k));
}

void V2CircleRenderer::paintPill(QPainter& p, const Geometry& g, const V2CircleFrame& f)
{
  const double k = g.k;
  if (f.label != pillText_ || pillWidthK_ != k) {
    pillText_ = f.label;
    pillWidthK_ = k;
    pillWidth_ = std::min(QFontMetricsF(pillFont_).horizontalAdvance(f.label), std::min(g.w, g.h));
  }
  const double m = pillWidth_;
  const QRectF box(g.cx - m / 2 - 10 * k, g.cy + 87 * k, m + 20 * k, 22 * k);
  const QRectF inset = box.adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(V2Palette::line(), 1));
  p.setBrush(V2Palette::panel());
  p.drawRoundedRect(inset, 6 * k, 6 * k);
  p.setPen(Qt::white);
  pillLine_.draw(p, pillFont_, f.label, QPointF(g.cx, box.center().y()));
}
