#include "design/GlowLayer.h"

#include "design/WideSimd.h"

#include <algorithm>
#include <cmath>

namespace {

// How many pixels of mask a blur's sigma should span at least before the mask's
// resolution is reduced: below this the steps of the box passes start to show.
constexpr double kMinSigmaPixels = 1.4;
constexpr int kMaxReduction = 8;
// A Gaussian is nearly zero three sigmas out: the margin kept around the shape.
constexpr double kMarginSigmas = 3.0;
constexpr int kPasses = 3;

// Widths of kPasses box filters whose combination approximates a Gaussian of `sigma`.
void boxWidths(double sigma, int (&widths)[kPasses])
{
  const double ideal = std::sqrt(12.0 * sigma * sigma / kPasses + 1.0);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0)
    --lower;
  const int upper = lower + 2;
  const double m = std::round((12.0 * sigma * sigma - kPasses * lower * lower - 4.0 * kPasses * lower - 3.0 * kPasses)
                              / (-4.0 * lower - 4.0));
  for (int i = 0; i < kPasses; ++i)
    widths[i] = std::max(1, i < m ? lower : upper);
}

// out = the transpose of `in` (w wide, h high), in blocks that stay in cache.
void transpose(const float* in, float* out, int w, int h)
{
  constexpr int kBlock = 32;
  for (int y0 = 0; y0 < h; y0 += kBlock)
    for (int x0 = 0; x0 < w; x0 += kBlock)
      for (int y = y0; y < std::min(y0 + kBlock, h); ++y)
        for (int x = x0; x < std::min(x0 + kBlock, w); ++x)
          out[std::size_t(x) * h + y] = in[std::size_t(y) * w + x];
}

// One box pass along columns, all columns at once so memory is read row by row.
// `zeros` is a row of w zeros: it stands for the rows beyond either edge, so the
// inner loop has no tests and the compiler vectorises it.
void boxCols(const float* __restrict in, float* __restrict out, float* __restrict sums, const float* zeros, int w,
             int h, int width)
{
  const int r = width / 2;
  const float inv = 1.0f / float(width);
  std::fill(sums, sums + w, 0.0f);
  for (int y = 0; y < std::min(r, h); ++y)
    for (int x = 0; x < w; ++x)
      sums[x] += in[std::size_t(y) * w + x];
  for (int y = 0; y < h; ++y) {
    const float* __restrict add = y + r < h ? in + std::size_t(y + r) * w : zeros;
    const float* __restrict sub = y - r >= 0 ? in + std::size_t(y - r) * w : zeros;
    float* __restrict dst = out + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const float sum = sums[x] + add[x];
      dst[x] = sum * inv;
      sums[x] = sum - sub[x];
    }
  }
}

} // namespace

void GlowLayer::prepare(const QRectF& area, double maxRadius, double deviceScale, double minRadius)
{
  const double sigmaDevice = (minRadius > 0 ? minRadius : maxRadius) / 2 * deviceScale;
  const int reduction = std::clamp(int(sigmaDevice / kMinSigmaPixels), 1, kMaxReduction);
  unitToMask_ = deviceScale / reduction;
  const double margin = kMarginSigmas * maxRadius / 2;
  area_ = area.adjusted(-margin, -margin, margin, margin);
  width_ = std::max(1, int(std::ceil(area_.width() * unitToMask_)));
  height_ = std::max(1, int(std::ceil(area_.height() * unitToMask_)));
  // Vectors keep their capacity: a frame no larger than an earlier one allocates nothing.
  buf_.resize(std::size_t(width_) * height_);
  tmp_.resize(buf_.size());
  sums_.resize(std::size_t(std::max(width_, height_))); // a row of the mask or of its transpose
  zeros_.resize(sums_.size(), 0.0f);
  painting_ = false;
  coloredIn_ = QColor();
}

CoverageGrid GlowLayer::beginGrid(const QRectF& area, double maxRadius, double deviceScale, double minRadius)
{
  prepare(area, maxRadius, deviceScale, minRadius);
  std::fill(buf_.begin(), buf_.end(), 0.0f);
  return grid();
}

CoverageGrid GlowLayer::grid() const
{
  return {const_cast<float*>(buf_.data()), width_, height_, unitToMask_, area_.topLeft()};
}

QPainter& GlowLayer::begin(const QRectF& area, double maxRadius, double deviceScale)
{
  prepare(area, maxRadius, deviceScale, 0);
  if (mask_.size() != QSize(width_, height_))
    mask_ = QImage(width_, height_, QImage::Format_ARGB32_Premultiplied);
  mask_.fill(0);
  painter_.begin(&mask_);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(Qt::black);
  painter_.scale(unitToMask_, unitToMask_);
  painter_.translate(-area_.topLeft());
  painting_ = true;
  return painter_;
}

void GlowLayer::endPainting()
{
  if (!painting_)
    return;
  painter_.end();
  painting_ = false;
  const int w = width_, h = height_;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
    float* dst = buf_.data() + std::size_t(y) * w;
    for (int x = 0; x < w; ++x)
      dst[x] = float(qAlpha(row[x])) * (1.0f / 255.0f);
  }
}

CORV_WIDE_SIMD void GlowLayer::boxPasses(double sigmaPixels)
{
  if (sigmaPixels <= 0)
    return;
  int widths[kPasses];
  boxWidths(sigmaPixels, widths);
  const int w = width_, h = height_;
  float* a = buf_.data();
  float* b = tmp_.data();
  // Box passes commute, so all the horizontal ones run first, as column passes on
  // the transposed mask: a column pass keeps a running sum per column, which runs
  // in parallel across a row, where a row pass is one long chain of additions.
  auto columnPasses = [&](int width, int height) {
    for (int box : widths) {
      boxCols(a, b, sums_.data(), zeros_.data(), width, height, box);
      std::swap(a, b);
    }
  };
  transpose(a, b, w, h);
  std::swap(a, b);
  columnPasses(h, w);
  transpose(a, b, h, w);
  std::swap(a, b);
  columnPasses(w, h); // an even number of swaps in all: the result is in buf_
}

void GlowLayer::blur(double radius)
{
  endPainting();
  boxPasses(radius / 2 * unitToMask_);
  coloredIn_ = QColor();
}

void GlowLayer::draw(QPainter& p, const QColor& color)
{
  endPainting();
  const int w = width_, h = height_;
  if (color != coloredIn_)
    colorize(color);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(area_.topLeft(), QSizeF(w, h) / unitToMask_), colored_);
  p.restore();
}

void GlowLayer::colorize(const QColor& color)
{
  coloredIn_ = color;
  const int w = width_, h = height_;
  if (colored_.size() != QSize(w, h))
    colored_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  const float a = color.alphaF();
  const float r = color.redF() * a * 255.0f, g = color.greenF() * a * 255.0f, bl = color.blueF() * a * 255.0f;
  const float alpha = a * 255.0f;
  for (int y = 0; y < h; ++y) {
    const float* src = buf_.data() + std::size_t(y) * w;
    auto* dst = reinterpret_cast<QRgb*>(colored_.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float m = std::min(src[x], 1.0f);
      dst[x] = qRgba(int(r * m + 0.5f), int(g * m + 0.5f), int(bl * m + 0.5f), int(alpha * m + 0.5f));
    }
  }
}
