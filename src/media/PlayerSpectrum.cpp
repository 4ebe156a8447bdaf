// Player: the spectrum that the level display draws (main thread).
#include "media/Player.h"

#include "media/SpectrumFFT.h"

#include <algorithm>
#include <cmath>

SpectrumFFT::SpectrumFFT() {
  in = fftwf_alloc_real(kSize);
  out = fftwf_alloc_complex(kSize / 2 + 1);
  if (in && out) plan = fftwf_plan_dft_r2c_1d(kSize, in, out, FFTW_ESTIMATE);
}

SpectrumFFT::~SpectrumFFT() {
  if (plan) fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
}

namespace {
constexpr int kN = SpectrumFFT::kSize;
constexpr int kBands = 36;
constexpr double kLowHz = 40;        // band 0 starts here
constexpr double kSpanRatio = 400;   // ... and band 35 ends at 40 × 400 = 16 kHz
constexpr double kFreshSeconds = 0.15;  // playback advanced this recently
constexpr double kFloor = 1e-12;     // -120 dB: silence
constexpr double kMinRate = 8000;    // lower rates count as this one
// |X[k]|² / 2^18 puts a full-scale sine through the Hann window at 0 dB.
constexpr double kPowerScale = 1.0 / 262144.0;

double bandEdge(int t) { return kLowHz * std::pow(kSpanRatio, double(t) / kBands); }

// One channel's 36 levels from the FFT of its windowed samples.
void bands(const fftwf_complex* X, double sr, float* levels) {
  for (int t = 0; t < kBands; ++t) {
    const double lo = bandEdge(t), hi = bandEdge(t + 1);
    const int first = int(std::floor(lo * kN / sr));
    int i0 = std::max(first, 1);
    int i1 = std::max(int(std::ceil(hi * kN / sr)), i0 + 1);
    bool any = true;
    if (i1 > kN / 2) {
      if (first < kN / 2)
        i1 = kN / 2;
      else
        any = false;
    }
    double F = kFloor;
    if (any) {
      float P = 0;
      for (int k = i0; k < i1; ++k) P = std::max(P, X[k][0] * X[k][0] + X[k][1] * X[k][1]);
      F = double(P) * kPowerScale + kFloor;
    }
    // +3 dB per octave above 1 kHz, -3 dB below: a falling high end still shows.
    const double tilt = 3 * std::log2(std::sqrt(lo * hi) / 1000);
    const double v = std::clamp((tilt + 10 * std::log10(F) + 62) / 56, 0.0, 1.0);
    levels[t] = float(std::pow(v, 1.35));
  }
}
}  // namespace

Player::Spectrum Player::spectrum() {
  Spectrum result{};
  float left[kN], right[kN];
  double sr;
  {
    std::lock_guard guard(lock);
    const double now = Clock::mono();
    if (rd != anRd) {
      anRd = rd;
      anAt = now;
    }
    if (rebuf || muted.load() || !(now - anAt < kFreshSeconds)) return result;
    for (int i = 0; i < kN; ++i) {
      const size_t at = size_t((rd - kN + i) & kRingMask);
      left[i] = l[at];
      right[i] = r[at];
    }
    sr = rate.load();
  }
  if (!anFFT) {
    auto made = std::make_unique<SpectrumFFT>();
    if (!made->valid()) return result;
    anFFT = std::move(made);
  }
  if (anWin.empty()) {
    anWin.resize(kN);
    for (int i = 0; i < kN; ++i)
      anWin[size_t(i)] = 0.5f - 0.5f * std::cos(float(i) * 6.283185f / float(kN - 1));
  }
  sr = std::max(sr, kMinRate);
  const float* channels[2] = {left, right};
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kN; ++i) anFFT->in[i] = channels[c][i] * anWin[size_t(i)];
    fftwf_execute(anFFT->plan);
    bands(anFFT->out, sr, result.data() + c * kBands);
  }
  return result;
}
