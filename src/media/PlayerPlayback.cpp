// Player: the playback engine's life (main thread), the render callback with the
// latency control (real-time thread) and the status record.
#include "media/Player.h"

#include "platform/AudioOutput.h"
#include "platform/MainThread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr double kGraceSeconds = 4.0;      // start-up: only gross surplus is cut
constexpr double kSlackSeconds = 0.02;     // h: slack above the target
constexpr double kOverSeconds = 0.2;       // "moderately over target"
constexpr double kOverHoldSeconds = 1.0;   // ... for this long before a soft trim
constexpr double kPeriodicSeconds = 5.0;   // periodic trim check
constexpr double kCloseDataSeconds = 0.25; // an underrun this close to data is a dropout
constexpr double kReceivingSeconds = 0.4;  // data this recent means "receiving"
constexpr int64_t kMaxCrossfade = 256;     // frames blended after a trim
}  // namespace

bool Player::acceptsRate(double value) { return value >= kMinRate && value <= kMaxRate; }

void Player::start(double newRate) {
  stop();
  // A rate no output can be made for starts nothing, and keeps the old rate so
  // the ring arithmetic stays sound; a later start with a good rate recovers.
  rateRefused.store(!acceptsRate(newRate));
  if (rateRefused.load()) return;
  rate.store(newRate);
  {
    std::lock_guard guard(lock);
    const double now = Clock::mono();
    penalty.store(0);
    cleanSince = lastTrim = startedAt = now;
    overSince.reset();
    graceDone = false;
  }
  if (!muted.load()) startEngine();
}

void Player::stop() {
  {
    std::lock_guard guard(lock);
    posF = 0;
    posS = 0;
    posFl = 0;
  }
  stopMic();
  if (engine) engine->stop();  // also ends the stopped-by-itself reports
  engine.reset();
}

void Player::startEngine() {
  if (rateRefused.load()) return;
  // The mobile audio session (category, mixing options, activation) has no
  // counterpart here: PulseAudio mixes every client. Its 5 ms preferred I/O
  // buffer becomes the stream's buffer size and suggested latency.
  if (playsToDevice) {
    auto output = std::make_unique<AudioOutput>(rate.load(), &Player::renderThunk, this);
    output->setStoppedHandler([this] { onMain(this, [this] { restartIfStopped(); }); });
    std::string error;
    if (!output->start(&error)) std::fprintf(stderr, "engine: %s\n", error.c_str());
    engine = std::move(output);
  }
  resync();
}

void Player::ensureRunning() {
  if (!engine || engine->isRunning()) return;
  std::string ignored;
  engine->start(&ignored);
}

void Player::restartIfStopped() { ensureRunning(); }

bool Player::engineRunning() const { return engine && engine->isRunning(); }

void Player::setMuted(bool value) {
  if (value == muted.load()) return;
  muted.store(value);
  if (value) {
    if (engine) engine->stop();
    engine.reset();
    return;
  }
  if (!engine) startEngine();
  ensureRunning();
  resync();
}

void Player::shutdown() {
  // There is no audio session to give up on this platform (see startEngine).
  stop();
}

void Player::resync() {
  std::lock_guard guard(lock);
  rd = wr;
  rebuf = true;
}

void Player::setVoiceOnly(bool value) {
  std::lock_guard guard(lock);
  voiceOnly = value;
}

void Player::renderThunk(void* self, int frames, float* const* out) {
  static_cast<Player*>(self)->render(frames, out);
}

void Player::render(int frameCount, float* const* buffers) {
  const int64_t n = frameCount;
  float* outL = buffers[0];
  float* outR = buffers[1];
  auto silence = [&] {
    std::fill(outL, outL + n, 0.0f);
    std::fill(outR, outR + n, 0.0f);
  };

  std::lock_guard guard(lock);
  const double sr = rate.load();
  const double now = Clock::mono();
  const int64_t m = int64_t((baseTarget.load() + extra) * sr) + penalty.load();
  const int64_t h = int64_t(sr * kSlackSeconds);
  int64_t avail = wr - rd;

  if (cut >= 0) {
    if (wr - cut >= n) {
      rd = std::max(rd, cut);
      avail = wr - rd;
    }
    cut = -1;
  }

  if (rebuf) {
    if (avail < m + n) return silence();
    rd = wr - (m + n);
    rebuf = false;
    avail = m + n;
  }

  if (avail < n) {
    rebuf = true;
    if (now - lastData < kCloseDataSeconds && !pending) pending = now;
    return silence();
  }

  bool trimmed = false;
  int64_t trimmedFrom = 0;
  auto trimTo = [&](int64_t k) {
    trimmed = true;
    trimmedFrom = rd;
    rd = wr - k;
  };
  if (!graceDone) {
    if (now - startedAt < kGraceSeconds) {
      if (avail > m + n + int64_t(sr)) trimTo(m + n);
    } else {
      graceDone = true;
      if (avail > m + n + h) trimTo(m + n);
    }
    overSince.reset();
    lastTrim = now;
  } else if (avail > 3 * m + 4 * n) {
    trimTo(m + n);
    overSince.reset();
  } else if (avail > m + n + int64_t(sr * kOverSeconds)) {
    if (!overSince) {
      overSince = now;
    } else if (now - *overSince > kOverHoldSeconds) {
      trimTo(m + n + h);
      overSince.reset();
    }
  } else {
    overSince.reset();
  }
  if (!trimmed && now - lastTrim > kPeriodicSeconds) {
    lastTrim = now;
    if (wr - rd > m + n + h) trimTo(m + n);
  }

  const int64_t fade = trimmed ? std::min(n, kMaxCrossfade) : 0;
  const bool fold = mono.load();
  float peakL = pkL, peakR = pkR;
  for (int64_t i = 0; i < n; ++i) {
    const size_t at = size_t((rd + i) & kRingMask);
    float left = l[at], right = r[at];
    if (i < fade) {
      const size_t old = size_t((trimmedFrom + i) & kRingMask);
      const float t = float(i) / float(fade);
      left = left * t + l[old] * (1 - t);
      right = right * t + r[old] * (1 - t);
    }
    if (fold) left = right = (left + right) * 0.5f;
    outL[i] = left;
    outR[i] = right;
    peakL = std::max(peakL, std::fabs(left));
    peakR = std::max(peakR, std::fabs(right));
  }
  pkL = peakL;
  pkR = peakR;
  rd += n;
}

Player::Status Player::status() {
  std::lock_guard guard(lock);
  Status s;
  s.peakL = pkL;
  s.peakR = pkR;
  pkL = pkR = 0;
  const double sr = rate.load();
  s.receiving = Clock::mono() - lastData < kReceivingSeconds;
  s.playing = (posFl & StudioAudioFlags::playing) && s.receiving;
  s.position = s.playing ? posS + double(rd - posF) / sr : posS;
  s.buffered = double(wr - rd) / sr;
  return s;
}
