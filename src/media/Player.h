#pragma once

#include <QByteArray>
#include <QObject>

#include <array>
#include <functional>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "media/AACDecoder.h"
#include "media/StudioAudioFlags.h"
#include "platform/Clock.h"

class AudioOutput;
class AudioInput;
struct SpectrumFFT;

// The studio's audio: packets into a stereo ring buffer (socket callback queue),
// playback through the output stream with latency control (real-time thread),
// status and spectrum for the session and the level display (main thread).
//
// The ring is two sample arrays indexed by absolute frame counters: the samples
// of counter c live at index c & kRingMask. `lock` guards the ring and every
// field marked (L); the fields marked (A) are single values read and written
// whole without it.
class Player : public QObject {
  Q_OBJECT
public:
  struct Status {
    float peakL = 0;        // largest |left| output sample since the previous call
    float peakR = 0;        // largest |right| output sample since the previous call
    double position = 0;    // song position of the audio now heard, seconds
    bool playing = false;   // studio transport plays and data arrived within 0.4 s
    bool receiving = false; // data arrived within 0.4 s
    double buffered = 0;    // audio waiting in the ring, seconds
  };
  using Spectrum = std::array<float, 72>;  // 36 left bands, then 36 right bands

  static constexpr int64_t R = 131072;          // 2^17 frames: 2.7 s at 48 kHz
  static constexpr int64_t kRingMask = R - 1;
  static constexpr int64_t kOverflowFrames = R - 8192;  // 122 880: room for a wrap
  static constexpr double extra = 0.08;  // margin added to baseTarget, seconds
  static constexpr double step = 0.03;   // penalty per close dropout, seconds
  static constexpr double cap = 0.15;    // largest penalty, seconds
  // Rates an output stream and the latency arithmetic can work with: below
  // 8 kHz no AAC or device rate exists; above 192 kHz the target no longer fits
  // the ring, so rebuffering could never finish.
  static constexpr double kMinRate = 8000;
  static constexpr double kMaxRate = 192000;

  // `playsToDevice` false: start() and unmuting build no output stream, and the
  // owner drives render() itself (tests in virtual time, benchmarks).
  explicit Player(bool playsToDevice = true, QObject* parent = nullptr);
  ~Player() override;

  // Socket callback queue, one packet at a time.
  void feed(const uint8_t* data, size_t size);
  void feed(const QByteArray& packet) {
    feed(reinterpret_cast<const uint8_t*>(packet.constData()), size_t(packet.size()));
  }

  // Main thread.
  void start(double rate);
  void stop();
  void ensureRunning();
  void setMuted(bool value);
  void shutdown();
  void restartIfStopped();
  Status status();
  Spectrum spectrum();
  // The owner's resynchronisation: drop what is buffered and rebuffer.
  void resync();
  // Under `lock`: only packets marked as voice are heard while set.
  void setVoiceOnly(bool value);
  bool hasEngine() const { return engine != nullptr; }
  bool engineRunning() const;
  static bool acceptsRate(double rate);

  // ---- the microphone (main thread), separate from the playback engine
  // Channel 0 of one captured buffer and the input's rate, on the capture thread.
  using MicSamples = std::function<void(const float* samples, int count, double rate)>;
  // Turns the microphone on unless it is on; silently nothing without an input.
  void startMic(MicSamples onSamples);
  // Turns it off (harmless when off); no handler call runs once it returns.
  void stopMic();
  bool micRunning() const;

  // Real-time thread (or the owner, without a device): writes n frames to
  // buffers[0] (left) and buffers[1] (right).
  void render(int frameCount, float* const* buffers);

  // ---- stored state
  mutable std::mutex lock;
  std::vector<float> l, r;        // (L) the ring, R samples each
  int64_t wr = 0;                 // (L) frames ever written
  int64_t rd = 0;                 // (L) frames ever played or skipped
  bool rebuf = true;              // (L) silent until enough audio is buffered
  int64_t cut = -1;               // (L) write counter of a pending cut marker, -1 none
  std::atomic<double> rate{48000};        // (A) stream and output rate, Hz
  std::unique_ptr<AudioOutput> engine;    // main thread; the stream is also the source node
  std::atomic<double> baseTarget{0.004};  // (A) the listener's latency choice, seconds
  std::atomic<bool> mono{false};          // (A) fold the output to mono
  std::atomic<int64_t> penalty{0};        // (A, written under L) frames earned by dropouts
  double lastData = Clock::kDistantPast;  // (L) when the last packet was written
  std::optional<double> pending;          // (L) an underrun waiting to be counted
  std::atomic<int64_t> dropouts{0};       // (A, written under L) underruns counted
  double cleanSince;                      // (L) start of the stretch without close dropouts
  std::optional<double> overSince;        // (L) since when moderately over target
  double lastTrim;                        // (L) last periodic trim check
  double startedAt;                       // (L) when playback was last started
  bool graceDone = true;                  // (L) the start-up grace period is over
  int64_t posF = 0;                       // (L) write counter of the last packet's first frame
  double posS = 0;                        // (L) song position of the last packet
  uint32_t posFl = 0;                     // (L) flags of the last packet
  float pkL = 0, pkR = 0;                 // (L) output peaks since the last status call
  AACDecoder aac;                         // socket callback queue only
  int64_t anRd = 0;                       // (L) rd seen by the previous spectrum call
  double anAt = Clock::kDistantPast;      // (L) when anRd last changed
  std::vector<float> anWin;               // main thread: analysis window, built once
  std::unique_ptr<SpectrumFFT> anFFT;     // main thread: FFT set-up, made on first use
  std::atomic<bool> muted{false};         // (A) playback muted locally
  bool voiceOnly = false;                 // (L) only voice packets are heard
  bool micOn = false;                     // main thread: the microphone engine runs
  std::unique_ptr<AudioInput> micEngine;  // main thread: the capture stream while it runs

private:
  void startEngine();
  bool decodeAAC(const uint8_t* data, size_t size);  // into `decoded`
  // Whether `frames` more fit without overflowing the ring; if not, the overflow
  // rule applies at once (what is buffered is discarded, playback rebuffers).
  bool ringTakes(int64_t frames);
  void writePCM(const uint8_t* data, size_t size);
  template <float (*read)(const uint8_t*), size_t frameBytes>
  void convert(const uint8_t* payload, int64_t count);  // into the scratch
  void copyToRing(int64_t at, int64_t count, bool silence);
  static void renderThunk(void* self, int frames, float* const* out);

  const bool playsToDevice;
  // A rate outside kMinRate…kMaxRate was asked for: no engine until a good one.
  std::atomic<bool> rateRefused{false};
  // Socket callback queue only: the decoded packet (header, then interleaved
  // float frames) and the unit list, reused from packet to packet.
  std::vector<float> decoded;
  // Socket callback queue only: a packet's frames converted, left and right, R
  // each, so `lock` is held only for the copy into the ring.
  std::vector<float> scratchL, scratchR;
  std::vector<const uint8_t*> unitData;
  std::vector<uint16_t> unitSize;
};
