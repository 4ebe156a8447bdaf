// One frame of the level display at 400 points on this machine's CPU. Counters:
//  - "of_frame": the fraction of a 60 Hz display's 16.7 ms period one frame takes;
//  - "ms" and "of_aim": one frame's CPU time, and that against the aim of 0.8 ms;
//  - "x_baseline": the frame against a baseline measured in the same loop, frame by
//    frame: clearing the canvas and laying one 400-pixel translucent image over it
//    (the least any frame of the display costs), so a busy machine, which slows
//    both alike, moves it little. 0.8 ms was about 6 baselines on a quiet machine.
#include "design/V2CircleRenderer.h"
#include "design/V2Palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr double kFramePeriod = 1.0 / 60;
constexpr int kSide = 400;
constexpr double kAimSeconds = 0.8e-3;

double threadSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The baseline's image: a soft disc, translucent at its edge as the petals' layer is.
QImage baselineImage()
{
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QRadialGradient g(QPointF(kSide / 2.0, kSide / 2.0), kSide / 2.0);
  g.setColorAt(0, QColor(255, 255, 255, 200));
  g.setColorAt(1, QColor(80, 120, 255, 0));
  p.setBrush(g);
  p.drawEllipse(image.rect());
  return image;
}

void drawFrames(benchmark::State& state, bool live)
{
  QImage canvas(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  V2CircleRenderer renderer;
  V2BarState mem;
  V2CircleFrame f;
  f.size = canvas.size();
  f.isLive = live;
  f.idle = !live;
  f.levels = {0.7f, 0.5f};
  f.decibels = {-3.2f, -8.9f};
  f.clock = live;
  f.label = live ? "LIVE" : "FINDING THE SESSION";
  f.songSec = 3725;
  double t = 8.0e8;
  int frame = 0;
  const QImage layer = baselineImage();
  double frameCpu = 0, baselineCpu = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const double t0 = threadSeconds();
    canvas.fill(Qt::transparent);
    {
      QPainter p(&canvas);
      p.drawImage(0, 0, layer);
    }
    benchmark::DoNotOptimize(canvas.constBits());
    const double t1 = threadSeconds();
    baselineCpu += t1 - t0;
    t += kFramePeriod;
    for (int i = 0; i < kBars; ++i) // a moving spectrum, so the smoothing has work
      f.spectrum[i] = float(0.5 + 0.4 * std::sin(0.3 * i + 0.05 * frame));
    f.t = t;
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    renderer.draw(p, f, mem);
    p.end();
    benchmark::DoNotOptimize(canvas.constBits());
    frameCpu += threadSeconds() - t1;
    ++frame;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  // The loop's wall time holds the baselines too: take their share out.
  const double frameShare = frameCpu / std::max(frameCpu + baselineCpu, 1e-12);
  state.counters["of_frame"] = spent.count() * frameShare / double(state.iterations()) / kFramePeriod;
  const double perFrame = frameCpu / double(state.iterations());
  state.counters["ms"] = perFrame * 1e3;
  state.counters["of_aim"] = perFrame / kAimSeconds;
  state.counters["x_baseline"] = frameCpu / std::max(baselineCpu, 1e-12);
}

void BM_CircleFrameLive(benchmark::State& state) { drawFrames(state, true); }
void BM_CircleFrameIdle(benchmark::State& state) { drawFrames(state, false); }

} // namespace

BENCHMARK(BM_CircleFrameLive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CircleFrameIdle)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv); // fonts
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
