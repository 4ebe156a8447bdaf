// End-to-end figures of the app's session against the test studio, in one run
// (needs the PulseAudio null sink of the test services):
//  - the delay from a click the studio sends to the click in the null sink's
//    recording, beside what the player says it should be (its buffer target
//    plus the device's reported latency), as a ratio;
//  - CPU time of the net thread and of the audio threads per second of
//    streamed audio, per format.
// The recording path's own delay is measured first, in the same run, with a
// click played straight into an output stream, and taken off. So is the AAC
// codec's own lag (the encoder's priming and its 1024-frame units), measured
// offline through the same encoder and decoder: it is the studio's encoding,
// not the player's buffering.
#include <benchmark/benchmark.h>

#include "AudioStream.h"
#include "BenchLoop.h"
#include "StudioAudioPacketMaker.h"
#include "StudioSignals.h"
#include "TestStudio.h"
#include "media/AACDecoder.h"
#include "media/Player.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/NetThread.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <set>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr float kClickLevel = 0.5f;  // the click is full scale; the tone under it is at 0.1
constexpr float kToneLevel = 0.1f;
constexpr int kClickFrames = 8;
constexpr int kPacketFrames = 480;   // 10 ms, as a studio sends
constexpr int kPumpMs = 5;
constexpr double kClickGap = 0.5;    // seconds: one click is not found twice
constexpr double kSettle = 2.0;      // seconds of streaming before measuring
constexpr double kMeasure = 4.0;     // seconds measured per format

// The null sink's monitor; each sample's wall time from when its chunk arrived.
class Recorder : public QObject {
public:
  Recorder() {
    QObject::connect(&rec_, &QProcess::readyReadStandardOutput, this, [this] { read(); });
    rec_.start("parec", {"-d", "nullsink.monitor", "--raw", "--format=float32le", "--rate=48000", "--channels=2",
                         "--latency-msec=5"});
    rec_.waitForStarted();
  }
  ~Recorder() override {
    rec_.terminate();
    rec_.waitForFinished(3000);
  }

  // Wall times of the clicks recorded between `from` and `to`.
  std::vector<double> clicks(double from, double to) const {
    std::vector<double> out;
    for (size_t i = 0; i < left_.size(); ++i) {
      const double t = start_ + double(i) / kRate;
      if (t < from || t > to || std::fabs(left_[i]) < kClickLevel) continue;
      if (!out.empty() && t - out.back() < kClickGap) continue;
      out.push_back(t);
    }
    return out;
  }

private:
  void read() {
    const double now = Clock::now();
    pending_ += rec_.readAllStandardOutput();
    const qsizetype frames = pending_.size() / 8;
    const auto* f = reinterpret_cast<const float*>(pending_.constData());
    for (qsizetype i = 0; i < frames; ++i) left_.push_back(f[2 * i]);
    pending_.remove(0, frames * 8);
    // The earliest arrival over all chunks is the least delayed by scheduling.
    start_ = std::min(start_, now - double(left_.size()) / kRate);
  }

  QProcess rec_;
  QByteArray pending_;
  std::vector<float> left_;
  double start_ = 1e300;
};

// A click played straight into an output stream: its wall time at the sink is
// the callback's time plus the device's reported latency.
struct Reference {
  std::atomic<bool> want{false};
  std::atomic<double> at{0};
  AudioOutput* out = nullptr;
  static void render(void* self, int frames, float* const* o) {
    auto* r = static_cast<Reference*>(self);
    std::fill(o[0], o[0] + frames, 0.0f);
    std::fill(o[1], o[1] + frames, 0.0f);
    if (r->want.exchange(false)) {
      for (int i = 0; i < std::min(frames, 8); ++i) o[0][i] = o[1][i] = 1.0f;
      r->at = Clock::now() + r->out->outputLatency();
    }
  }
};

// The studio's sound for this run, sent on the studio's own connection: a quiet
// tone with a full-scale click at the start of every second, in the listener's
// latest format, paced in real time. Unlike the test studio's musical loop it
// marks no cuts, so the player does not jump to the click: what is measured is
// the steady delay.
class ClickStream : public QObject {
public:
  explicit ClickStream(StudioConnection* to) : to_(to), tone_(440, kToneLevel, kRate) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
    timer_.start(kPumpMs);
  }
  qint64 framesSent() const { return frames_; }
  QString format() const { return format_; }
  // When each click went to the encoder (PCM: the packet that carries it).
  std::vector<double> sent;

private:
  void pump() {
    const QString want = to_->format().isEmpty() ? QStringLiteral("s24") : to_->format();
    if (want != format_) {
      if (const auto f = AudioStream::formatNamed(want)) maker_ = std::make_unique<StudioAudioPacketMaker>(*f, kRate);
      format_ = want;
    }
    const qint64 due = clock_.nsecsElapsed() * kRate / 1000000000;
    while (maker_ && due - frames_ >= kPacketFrames) {
      std::vector<float> pcm(2 * kPacketFrames);
      tone_.fill(pcm.data(), kPacketFrames);
      const bool click = frames_ % kRate < kPacketFrames;
      if (click) {
        for (int i = 0; i < kClickFrames; ++i) pcm[2 * i] = pcm[2 * i + 1] = 1.0f;
        sent.push_back(Clock::now());
      }
      const QByteArray packet =
          maker_->make(pcm.data(), kPacketFrames, StudioAudioFlags::playing, double(frames_) / kRate);
      if (!packet.isEmpty()) to_->sendBinary(packet);
      frames_ += kPacketFrames;
    }
  }

  StudioConnection* to_;
  SineTone tone_;
  std::unique_ptr<StudioAudioPacketMaker> maker_;
  QString format_;
  QElapsedTimer clock_;
  QTimer timer_;
  qint64 frames_ = 0;
};

// How far the decoded stream runs behind the studio's: a click sent in the
// same 480-frame packets as the bench's stream, through the studio's encoder and
// the player's decoder, in seconds (0 for the PCM formats).
double codecLag(const char* format) {
  const auto f = AudioStream::formatNamed(QString::fromLatin1(format));
  if (f != StudioAudioPacketMaker::Format::aac) return 0;
  StudioAudioPacketMaker maker(*f, kRate);
  AACDecoder decoder;
  if (!maker.ok() || !decoder.configure(kRate)) return 0;
  SineTone tone(440, kToneLevel, kRate);
  constexpr qint64 kClickAt = kRate;  // one second in: the encoder is past its start
  std::vector<float> decoded;
  for (qint64 sent = 0; sent < 2 * kRate; sent += kPacketFrames) {
    std::vector<float> pcm(2 * kPacketFrames);
    tone.fill(pcm.data(), kPacketFrames);
    if (sent == kClickAt)
      for (int i = 0; i < kClickFrames; ++i) pcm[2 * i] = pcm[2 * i + 1] = 1.0f;
    for (const QByteArray& unit : maker.encode(pcm.data(), kPacketFrames)) {
      const auto* data = reinterpret_cast<const uint8_t*>(unit.constData());
      const auto size = uint16_t(unit.size());
      std::vector<float> out(2 * StudioAudioPacket::kFramesPerAccessUnit);
      if (decoder.decode(&data, &size, 1, out.data())) decoded.insert(decoded.end(), out.begin(), out.end());
    }
  }
  for (size_t i = size_t(kClickAt); i < decoded.size() / 2; ++i)
    if (std::fabs(decoded[2 * i]) >= kClickLevel) return double(qint64(i) - kClickAt) / kRate;
  return 0;
}

// Per-thread CPU clocks read from another thread (Linux: the clock of a thread id).
double threadCpu(pid_t tid) {
  const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6);
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::set<pid_t> threads() {
  std::set<pid_t> out;
  for (const QString& t : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) out.insert(t.toInt());
  return out;
}

double sum(const std::set<pid_t>& tids) {
  double s = 0;
  for (pid_t t : tids) s += threadCpu(t);
  return s;
}

void SessionEndToEnd(benchmark::State& state) {
  for (auto _ : state) {
    Recorder rec;
    runFor(0.3);

    // The recording path's delay, from clicks at a known sink time.
    double recordingDelay = 0;
    {
      Reference ref;
      AudioOutput out(kRate, &Reference::render, &ref);
      ref.out = &out;
      std::string error;
      if (!out.start(&error)) {
        state.SkipWithError(("no output: " + error).c_str());
        return;
      }
      runFor(0.3);
      std::vector<double> delays;
      for (int i = 0; i < 5; ++i) {
        ref.want = true;
        runFor(0.6);
        const std::vector<double> found = rec.clicks(ref.at - 0.05, ref.at + 0.5);
        if (!found.empty()) delays.push_back(found.front() - ref.at);
      }
      out.stop();
      if (delays.empty()) {
        state.SkipWithError("the reference click was not recorded");
        return;
      }
      std::sort(delays.begin(), delays.end());
      recordingDelay = delays[delays.size() / 2];
    }

    TestStudio::Options o;
    o.sound = std::nullopt;  // the bench sends the sound itself
    TestStudio studio(o);
    studio.start();
    QTemporaryDir dir;
    Endpoints endpoints = Endpoints::standard();
    Session session(endpoints, std::make_shared<Settings>(dir.filePath("s.ini")),
                    std::make_shared<SecretStore>("corvintale-bench"));
    pid_t netTid = 0;
    NetThread::post([&netTid] { netTid = pid_t(syscall(SYS_gettid)); });
    const std::set<pid_t> before = threads();
    session.join(QString("127.0.0.1:%1").arg(studio.port()), false);
    if (!runUntil([&] { return session.state().kind == Session::State::live && studio.latest(); }, 5)) {
      state.SkipWithError("the session did not go live");
      return;
    }
    runFor(0.5);
    std::set<pid_t> audio;
    for (pid_t t : threads())
      if (!before.count(t) && t != netTid) audio.insert(t);

    ClickStream stream(studio.latest());
    for (const char* format : {"f32", "s24", "s16", "aac"}) {
      session.pickQuality(format);
      runUntil([&] { return stream.format() == format; }, 3);
      runFor(kSettle);

      const double cpuNet0 = threadCpu(netTid), cpuAudio0 = sum(audio);
      const qint64 frames0 = stream.framesSent();
      const double from = Clock::now();
      stream.sent.clear();
      runFor(kMeasure);
      const std::vector<double> sent = stream.sent;
      const double streamed = double(stream.framesSent() - frames0) / kRate;
      const double cpuNet = threadCpu(netTid) - cpuNet0, cpuAudio = sum(audio) - cpuAudio0;
      runFor(0.5);  // the last click reaches the sink

      std::vector<double> delays;
      const std::vector<double> heard = rec.clicks(from, Clock::now());
      for (double s : sent) {
        const auto it = std::lower_bound(heard.begin(), heard.end(), s);
        if (it != heard.end() && *it - s < kClickGap) delays.push_back(*it - s - recordingDelay);
      }
      std::sort(delays.begin(), delays.end());
      const double delay = delays.empty() ? 0 : delays[delays.size() / 2];
      Player& p = session.player();
      const double target = p.baseTarget.load() + Player::extra + double(p.penalty.load()) / p.rate.load();
      const double latency = p.engine ? p.engine->outputLatency() : 0;
      const double expected = target + latency;
      const double lag = codecLag(format);
      const std::string f = format;
      state.counters[f + "_delay_ms"] = delay * 1000;
      state.counters[f + "_expected_ms"] = expected * 1000;
      state.counters[f + "_ratio"] = expected > 0 ? (delay - lag) / expected : 0;
      if (lag > 0) state.counters[f + "_codec_lag_ms"] = lag * 1000;
      state.counters[f + "_clicks"] = double(delays.size());
      state.counters[f + "_net_cpu_ms_per_s"] = cpuNet / streamed * 1000;
      state.counters[f + "_audio_cpu_ms_per_s"] = cpuAudio / streamed * 1000;
    }
    state.counters["recording_path_ms"] = recordingDelay * 1000;
    session.leave();
  }
}
BENCHMARK(SessionEndToEnd)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
