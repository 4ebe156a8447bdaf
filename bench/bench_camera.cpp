// The own camera's JPEG encoding of one 320 × 240 picture of the test pattern,
// timed against tjCompress2 alone encoding the same pixels with the same settings
// into a buffer made once, in the same iteration. "x_bare" is the ratio of the
// two: what the encoder's format check and the copy of the result add.
#include "media/JpegEncoder.h"
#include "media/MyCamera.h"
#include "platform/TestPatternCamera.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>

static void BM_CameraJpeg(benchmark::State& state) {
  const QImage picture = TestPatternCamera::pattern({640, 480}, CameraSource::Facing::front, 17)
                             .scaled(MyCamera::kWidth, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
  JpegEncoder encoder;
  tjhandle tj = tjInitCompress();
  unsigned long capacity = tjBufSize(picture.width(), picture.height(), TJSAMP_420);
  unsigned char* out = tjAlloc(int(capacity));
  double bare = 0, ours = 0;
  qsizetype bytes = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = clock::now();
    unsigned long size = capacity;
    tjCompress2(tj, picture.constBits(), picture.width(), int(picture.bytesPerLine()), picture.height(), TJPF_BGRX,
                &out, &size, TJSAMP_420, MyCamera::kQuality, TJFLAG_FASTDCT | TJFLAG_NOREALLOC);
    benchmark::DoNotOptimize(out[0]);
    const auto t1 = clock::now();
    const QByteArray jpeg = encoder.encode(picture, MyCamera::kQuality);
    benchmark::DoNotOptimize(jpeg.constData());
    const auto t2 = clock::now();
    bytes = jpeg.size();
    bare += std::chrono::duration<double>(t1 - t0).count();
    ours += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  tjFree(out);
  tjDestroy(tj);
  state.counters["x_bare"] = ours / bare;
  state.counters["bare_us"] = bare / double(state.iterations()) * 1e6;
  state.counters["jpeg_bytes"] = double(bytes);
}
BENCHMARK(BM_CameraJpeg)->UseManualTime()->Unit(benchmark::kMicrosecond);
