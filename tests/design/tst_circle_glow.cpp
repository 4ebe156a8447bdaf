// The level display keeps its petals' glows for the frame that follows at 60 frames
// a second. A kept glow must never show what the frame does not: after a change of
// state or size, or petals that grew out of it, the frame looks exactly as a new
// display drawing that frame from the same band values would; otherwise it differs
// from that only by the glow's age.
#include "design/V2CircleRenderer.h"
#include "design/V2Palette.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kStart = 8.0e8;
constexpr double kNextFrame = 1.0 / 60;

struct Step {
  bool live;
  float level; // every band's value
  int side;    // canvas pixels
};

V2CircleFrame frameOf(const Step& s, double t)
{
  V2CircleFrame f;
  f.t = t;
  f.isLive = s.live;
  f.idle = !s.live;
  f.spectrum.fill(s.level);
  f.label = s.live ? "LIVE" : "";
  return f;
}

QImage draw(V2CircleRenderer& r, V2BarState& mem, const Step& s, double t)
{
  QImage image(s.side, s.side, QImage::Format_ARGB32_Premultiplied);
  image.fill(V2Palette::background());
  V2CircleFrame f = frameOf(s, t);
  f.size = image.size();
  QPainter p(&image);
  r.draw(p, f, mem);
  return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      most = std::max({most, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                       std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
  }
  return most;
}

} // namespace

Q_DECLARE_METATYPE(Step)

class CircleGlowTest : public QObject {
  Q_OBJECT
private slots:
  void nextFrame_data()
  {
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("after");
    QTest::addColumn<int>("tolerance"); // 0: exactly as a new display draws it
    QTest::newRow("live, steady: kept, close to a new glow") << Step{true, 0.6f, 364} << Step{true, 0.6f, 364} << 8;
    QTest::newRow("live, then idle") << Step{true, 0.6f, 364} << Step{false, 0, 364} << 0;
    QTest::newRow("idle, then live") << Step{false, 0, 364} << Step{true, 0.6f, 364} << 0;
    QTest::newRow("live, then another size") << Step{true, 0.6f, 364} << Step{true, 0.6f, 360} << 0;
    QTest::newRow("quiet, then loud: petals grow out of the glow") << Step{true, 0.2f, 364} << Step{true, 1.0f, 364}
                                                                     << 0;
  }

  void nextFrame()
  {
    QFETCH(Step, before);
    QFETCH(Step, after);
    QFETCH(int, tolerance);
    V2CircleRenderer kept;
    V2BarState mem;
    // Settled at the first step, as a display that has run a while; its last frame
    // (a while after the others) makes a glow, which the next frame may keep.
    for (int i = 0; i < 30; ++i)
      draw(kept, mem, before, kStart + i * kNextFrame);
    draw(kept, mem, before, kStart + 1);
    const double t = kStart + 1 + kNextFrame;
    V2BarState fresh = mem;
    const QImage shown = draw(kept, mem, after, t);
    V2CircleRenderer anew;
    const QImage expected = draw(anew, fresh, after, t);
    QCOMPARE(mem.bar, fresh.bar);
    const int difference = largestDifference(shown, expected);
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
  }
};

QTEST_MAIN(CircleGlowTest)
#include "tst_circle_glow.moc"
