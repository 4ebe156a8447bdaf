// One frame of the level display at 400 points on this machine's CPU, against the
// 16.7 ms period of a 60 Hz display (the aim is under a tenth of it). Reported as
// the counter "of_frame": the fraction of the frame period one frame takes.
#include "design/V2CircleRenderer.h"
#include "design/V2Palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

constexpr double kFramePeriod = 1.0 / 60;
constexpr int kSide = 400;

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
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    t += kFramePeriod;
    for (int i = 0; i < kBars; ++i) // a moving spectrum, so the smoothing has work
      f.spectrum[i] = float(0.5 + 0.4 * std::sin(0.3 * i + 0.05 * frame));
    f.t = t;
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    renderer.draw(p, f, mem);
    p.end();
    benchmark::DoNotOptimize(canvas.constBits());
    ++frame;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  state.counters["of_frame"] = spent.count() / double(state.iterations()) / kFramePeriod;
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
