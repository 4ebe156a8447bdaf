// Handing a new studio picture to the view that draws it (StudioVideo publishes
// it, the picture item takes it), against a plain deep copy of the same 1280 × 720
// frame measured in the same run. Reported as the counter "of_copy": the hand-over's
// time as a fraction of one copy's (the aim is far below 1: no pixels move).
#include "listen/PictureImage.h"
#include "media/StudioVideo.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBaselineCopies = 200;

QImage frame(int shade) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(QColor(shade, 90, 160));
  return image;
}

// Seconds per deep copy of a frame.
double copySeconds(const QImage& source) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kBaselineCopies; ++i) {
    QImage copy = source.copy();
    benchmark::DoNotOptimize(copy.constBits());
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kBaselineCopies;
}

void BM_FrameHandOver(benchmark::State& state) {
  // Two frames in turn, so every hand-over is a new picture for the item.
  const QImage frames[2] = {frame(40), frame(41)};
  const double copy = copySeconds(frames[0]);
  StudioVideo video;
  PictureImage item;
  int i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    video.setScreen(frames[i++ & 1]);
    item.setImage(video.screen());
    benchmark::DoNotOptimize(item.paintedWidth());
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  state.counters["of_copy"] = spent.count() / double(state.iterations()) / copy;
}

}  // namespace

BENCHMARK(BM_FrameHandOver)->UseRealTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
