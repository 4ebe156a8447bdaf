// Media figures: render cost against its period, PCM throughput against real
// time, AAC feed against a bare libavcodec decode of the same units, spectrum,
// the talk encoder against bare libopus encoding the same audio, and one frame
// of picture tiles drawn into a canvas against a bare decode of them.
#include <benchmark/benchmark.h>

#include "StudioAudioPacketMaker.h"
#include "StudioSignals.h"
#include "media/OpusTalk.h"
#include "PictureStream.h"
#include "media/PictureCanvases.h"
#include "media/Player.h"
#include "platform/Clock.h"

#include <opus.h>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {
using Format = StudioAudioPacketMaker::Format;
constexpr double kRate = 48000;
constexpr int kCall = 240;    // 5 ms at 48 kHz
constexpr int kPacket = 480;  // 10 ms packets
constexpr int kUnit = 1024;

std::vector<QByteArray> packets(Format format, int count, int frames) {
  StudioAudioPacketMaker maker(format, kRate);
  MusicLoop loop(kRate);
  std::vector<float> pcm(size_t(2 * frames));
  std::vector<QByteArray> out;
  for (int64_t at = 0; int(out.size()) < count; at += frames) {
    loop.fill(pcm.data(), frames);
    QByteArray p = maker.make(pcm.data(), frames, StudioAudioFlags::playing, double(at) / kRate);
    if (!p.isEmpty()) out.push_back(p);
  }
  return out;
}

std::vector<QByteArray> aacUnits(int count) {
  StudioAudioPacketMaker maker(Format::aac, kRate);
  MusicLoop loop(kRate);
  std::vector<float> pcm(2 * kUnit);
  std::vector<QByteArray> units;
  while (int(units.size()) < count) {
    loop.fill(pcm.data(), kUnit);
    for (QByteArray& u : maker.encode(pcm.data(), kUnit)) units.push_back(u);
  }
  return units;
}

struct PlayerOutput {
  std::vector<float> l = std::vector<float>(4096), r = std::vector<float>(4096);
  float* buffers[2] = {l.data(), r.data()};
};

// A player past rebuffering with the target buffered.
void prime(Player& player, PlayerOutput& out) {
  player.start(kRate);
  for (const QByteArray& p : packets(Format::f32, 20, kPacket)) player.feed(p);
  player.render(kCall, out.buffers);
}
}  // namespace

// Steady state: each call finds the target buffered (the write counter is moved
// on by hand, so only the render is timed). Reported as % of the 5 ms period.
static void BM_Render240(benchmark::State& state) {
  Player player(false);
  PlayerOutput out;
  prime(player, out);
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    {
      std::lock_guard g(player.lock);
      player.wr += kCall;
      player.lastData = Clock::now();
    }
    player.render(kCall, out.buffers);
    benchmark::DoNotOptimize(out.l[0]);
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
  state.counters["period_pct"] = spent.count() / double(state.iterations()) / 0.005 * 100;
}
BENCHMARK(BM_Render240);

// One second of audio per iteration: 100 packets of 10 ms in, 200 calls out.
static void BM_FeedRender1s(benchmark::State& state) {
  const auto format = Format(state.range(0));
  const std::vector<QByteArray> second = packets(format, 100, kPacket);
  Player player(false);
  PlayerOutput out;
  prime(player, out);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      player.feed(second[size_t(i)]);
      player.render(kCall, out.buffers);
      player.render(kCall, out.buffers);
    }
    benchmark::DoNotOptimize(out.l[0]);
  }
  state.counters["x_realtime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(format == Format::f32 ? "f32" : format == Format::s24 ? "s24" : "s16");
}
BENCHMARK(BM_FeedRender1s)->Arg(int(Format::f32))->Arg(int(Format::s24))->Arg(int(Format::s16));

// How long the render callback waits for the player's lock while another thread
// feeds a 131,072-frame f32 packet every millisecond. Arg 0: Player::feed, which
// converts outside the lock and holds it for the copy only. Arg 1, the earlier
// way for comparison: the conversion itself under the lock. Arg 2, the floor: a
// bare copy of the packet's frames, already split into channels, under the lock.
// Of the calls that found the lock taken: how many, and their waits in
// microseconds (median, 99th percentile, worst).
static void BM_RenderLockWait(benchmark::State& state) {
  constexpr int64_t kFrames = Player::R;
  const int way = int(state.range(0));
  std::vector<float> pcm(size_t(2 * kFrames), 0.25f);
  StudioAudioPacketMaker maker(Format::f32, kRate);
  const QByteArray packet = maker.make(pcm.data(), int(kFrames), StudioAudioFlags::playing, 0);
  const auto* payload = reinterpret_cast<const uint8_t*>(packet.constData()) + StudioAudioPacket::kHeaderBytes;
  const std::vector<float> left(size_t(kFrames), 0.25f), right(size_t(kFrames), 0.25f);
  Player player(false);
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    for (; !stop; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
      if (way == 0) {
        player.feed(packet);
        continue;
      }
      std::lock_guard g(player.lock);
      if (way == 2) {
        std::memcpy(player.l.data(), left.data(), left.size() * sizeof(float));
        std::memcpy(player.r.data(), right.data(), right.size() * sizeof(float));
      }
      for (int64_t i = 0; way == 1 && i < kFrames; ++i) {
        const size_t at = size_t((player.wr + i) & Player::kRingMask);
        float l, r;
        std::memcpy(&l, payload + 8 * i, 4);
        std::memcpy(&r, payload + 8 * i + 4, 4);
        // The non-finite check per sample, as the packet path makes it.
        player.l[at] = std::isfinite(l) ? l : 0;
        player.r[at] = std::isfinite(r) ? r : 0;
      }
      player.wr += kFrames;
      player.rd = player.wr;  // overflowed, as the packet path decides
    }
  });
  std::vector<double> waits;
  waits.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    // Spaced like render calls, so the feeder is not starved of the lock.
    const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    while (std::chrono::steady_clock::now() < next) {
    }
    // Spinning, not sleeping, on the lock: the wait is the time it is held, without
    // the scheduler's wake-up delay of a loaded machine.
    const auto asked = std::chrono::steady_clock::now();
    if (player.lock.try_lock()) {  // free: no wait
      player.lock.unlock();
      continue;
    }
    while (!player.lock.try_lock()) {
    }
    player.lock.unlock();
    waits.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - asked).count());
  }
  stop = true;
  feeder.join();
  if (waits.empty()) waits.push_back(0);
  std::sort(waits.begin(), waits.end());
  auto quantile = [&](double q) { return waits[size_t(q * double(waits.size() - 1))]; };
  state.counters["waits"] = double(waits.size());
  state.counters["median_us"] = quantile(0.5);
  state.counters["p99_us"] = quantile(0.99);
  state.counters["worst_us"] = waits.back();
  state.SetLabel(way == 0 ? "feed" : way == 1 ? "converted under the lock" : "bare copy under the lock");
}
BENCHMARK(BM_RenderLockWait)->Arg(0)->Arg(1)->Arg(2)->Iterations(30000);

// AAC: one access unit per packet through Player::feed (decode + ring write)...
static void BM_AACFeedPerUnit(benchmark::State& state) {
  const std::vector<QByteArray> units = aacUnits(1000);
  std::vector<QByteArray> pkts;
  for (const QByteArray& u : units)
    pkts.push_back(StudioAudioPacketMaker::packet(StudioAudioFlags::aac, 0,
                                                  StudioAudioPacketMaker::aacPayload({u})));
  Player player(false);
  size_t i = 0;
  for (auto _ : state) {
    player.feed(pkts[i]);
    if (++i == pkts.size()) i = 0;
    if ((i & 63) == 0) {
      std::lock_guard g(player.lock);
      player.rd = player.wr;  // keep the ring from overflowing
    }
  }
}
BENCHMARK(BM_AACFeedPerUnit);

// ... against libavcodec alone decoding the same units (the baseline).
static void BM_AACBareDecodePerUnit(benchmark::State& state) {
  const std::vector<QByteArray> units = aacUnits(1000);
  const AVCodec* codec = avcodec_find_decoder_by_name("aac");
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  auto* asc = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
  asc[0] = 0x11;  // LC, 48 kHz (index 3), stereo
  asc[1] = 0x90;
  ctx->extradata = asc;
  ctx->extradata_size = 2;
  av_channel_layout_default(&ctx->ch_layout, 2);
  ctx->sample_rate = int(kRate);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  size_t i = 0;
  for (auto _ : state) {
    const QByteArray& u = units[i];
    av_new_packet(pkt, int(u.size()));
    memcpy(pkt->data, u.constData(), size_t(u.size()));
    avcodec_send_packet(ctx, pkt);
    av_packet_unref(pkt);
    while (avcodec_receive_frame(ctx, frame) == 0) {
      benchmark::DoNotOptimize(frame->extended_data[0][0]);
      av_frame_unref(frame);
    }
    if (++i == units.size()) i = 0;
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
}
BENCHMARK(BM_AACBareDecodePerUnit);

// The level display's call, in virtual time so every call analyses.
static void BM_Spectrum(benchmark::State& state) {
  Clock::useVirtual();
  Player player(false);
  PlayerOutput out;
  prime(player, out);
  player.render(kCall, out.buffers);
  for (auto _ : state) benchmark::DoNotOptimize(player.spectrum());
  Clock::useReal();
}
BENCHMARK(BM_Spectrum);

// Talk: 20 ms of a voice-like tone per iteration (two 10 ms packets at
// 24 kbit/s), through OpusTalk.
namespace {
constexpr int kTalkBitRate = 24000;
constexpr int kTalkFrames = 960;  // 20 ms at 48 kHz

std::vector<float> talkTone(int frames) {
  std::vector<float> x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    x[size_t(i)] = float(0.3 * std::sin(2 * M_PI * 220 * i / kRate) + 0.1 * std::sin(2 * M_PI * 1330 * i / kRate));
  return x;
}

// Bare libopus: the same encoder settings, the same 480-sample steps.
struct BareOpus {
  OpusEncoder* enc;
  unsigned char out[OpusTalk::kMaxPacketBytes];
  BareOpus() {
    int error = 0;
    enc = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_encoder_ctl(enc, OPUS_SET_BITRATE(kTalkBitRate));
  }
  ~BareOpus() { opus_encoder_destroy(enc); }
  int encode(const float* x) {
    int bytes = 0;
    for (int at = 0; at < kTalkFrames; at += OpusTalk::kPacketFrames)
      bytes += opus_encode_float(enc, x + at, OpusTalk::kPacketFrames, out, OpusTalk::kMaxPacketBytes);
    return bytes;
  }
};

double bareSecondsPer20ms(const std::vector<float>& x) {
  constexpr int kRuns = 500;
  BareOpus bare;
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) benchmark::DoNotOptimize(bare.encode(x.data()));
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
  return spent.count() / kRuns;
}
}  // namespace

// At 48 kHz (no resampling) and at 44.1 kHz (882 input samples per 20 ms);
// x_bare is the cost against bare libopus encoding 20 ms, measured in this run.
static void BM_TalkEncode20ms(benchmark::State& state) {
  const double rate = double(state.range(0));
  const int frames = int(std::lround(rate * 0.02));
  const std::vector<float> x = talkTone(frames);
  const double bare = bareSecondsPer20ms(talkTone(kTalkFrames));
  auto talk = OpusTalk::make(kTalkBitRate);
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(talk->encode(x.data(), frames, rate));
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
  state.counters["x_bare"] = spent.count() / double(state.iterations()) / bare;
  state.counters["period_pct"] = spent.count() / double(state.iterations()) / 0.02 * 100;
}
BENCHMARK(BM_TalkEncode20ms)->Arg(48000)->Arg(44100);

// ... and bare libopus alone (the baseline).
static void BM_BareOpusEncode20ms(benchmark::State& state) {
  const std::vector<float> x = talkTone(kTalkFrames);
  BareOpus bare;
  for (auto _ : state) benchmark::DoNotOptimize(bare.encode(x.data()));
}
BENCHMARK(BM_BareOpusEncode20ms);

namespace {
// A whole 640x360 screen as 80x80 JPEG tiles of a gradient with a grid on it:
// what the studio sends when the canvas is made or the whole screen changes.
constexpr int kScreenW = 640, kScreenH = 360, kTile = 80;

std::vector<PictureStream::Tile> screenTiles() {
  std::vector<PictureStream::Tile> tiles;
  tjhandle tj = tjInitCompress();
  std::vector<unsigned char> rgb(size_t(kTile) * kTile * 3);
  for (int y = 0; y < kScreenH; y += kTile)
    for (int x = 0; x < kScreenW; x += kTile) {
      const int h = std::min(kTile, kScreenH - y);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < kTile; ++i) {
          unsigned char* px = &rgb[size_t(j * kTile + i) * 3];
          const bool line = (x + i) % 16 == 0 || (y + j) % 16 == 0;
          px[0] = line ? 255 : (unsigned char)((x + i) * 255 / kScreenW);
          px[1] = line ? 255 : (unsigned char)((y + j) * 255 / kScreenH);
          px[2] = 96;
        }
      unsigned char* out = nullptr;
      unsigned long size = 0;
      tjCompress2(tj, rgb.data(), kTile, kTile * 3, h, TJPF_RGB, &out, &size, TJSAMP_420, 75, 0);
      tiles.push_back({quint16(x), quint16(y), QByteArray(reinterpret_cast<char*>(out), qsizetype(size))});
      tjFree(out);
    }
  tjDestroy(tj);
  return tiles;
}
}  // namespace

// Drawing one frame of tiles into the canvas and making the picture to publish,
// timed against tjDecompress2 alone decoding the same tiles in the same iteration,
// with the same flags. "x_bare" is the ratio of the two: what placing the tiles
// and making the whole-canvas picture add to the decoding.
static void BM_PictureFrame(benchmark::State& state) {
  const std::vector<PictureStream::Tile> tiles = screenTiles();
  const QByteArray message = PictureStream::message(PictureStream::kMayCreate, 0, kScreenW, kScreenH,
                                                    QList<PictureStream::Tile>(tiles.begin(), tiles.end()));
  PictureCanvases canvases;
  tjhandle tj = tjInitDecompress();
  std::vector<unsigned char> scratch(size_t(kTile) * kTile * 4);
  double bare = 0, full = 0;
  using clock = std::chrono::steady_clock;
  const auto decodeBare = [&] {
    const auto t0 = clock::now();
    for (const PictureStream::Tile& t : tiles) {
      int w = 0, h = 0, sub = 0, cs = 0;
      const auto* data = reinterpret_cast<const unsigned char*>(t.image.constData());
      tjDecompressHeader3(tj, data, (unsigned long)t.image.size(), &w, &h, &sub, &cs);
      tjDecompress2(tj, data, (unsigned long)t.image.size(), scratch.data(), w, w * 4, h, TJPF_BGRX,
                    TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS);
    }
    benchmark::DoNotOptimize(scratch[0]);
    bare += std::chrono::duration<double>(clock::now() - t0).count();
  };
  const auto drawFrame = [&] {
    const auto t0 = clock::now();
    if (canvases.draw(message) != 0) state.SkipWithError("the frame did not draw");
    const QImage published = canvases.canvas(0).copy();
    benchmark::DoNotOptimize(published.constBits());
    const double spent = std::chrono::duration<double>(clock::now() - t0).count();
    full += spent;
    state.SetIterationTime(spent);
  };
  // Taking turns at going first keeps warm caches from favouring either side.
  bool bareFirst = true;
  for (auto _ : state) {
    if (bareFirst) {
      decodeBare();
      drawFrame();
    } else {
      drawFrame();
      decodeBare();
    }
    bareFirst = !bareFirst;
  }
  tjDestroy(tj);
  state.counters["x_bare"] = full / bare;
  state.counters["bare_ms"] = bare / double(state.iterations()) * 1000;
  state.counters["tiles"] = double(tiles.size());
}
BENCHMARK(BM_PictureFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
