/*
 * Computes both test sounds frame by frame from a counter that runs on across fill() calls, so one
 * block of 960 frames holds the same samples as two of 480.
 */
#include "StudioSignals.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNoteHz[MusicLoop::kNotes] = {220.0, 261.63, 329.63, 440.0};
constexpr double kNoteLevel = 0.4;
constexpr double kDecayPerSecond = 6.0;  // pluck envelope
}  // namespace

SineTone::SineTone(double frequency, double amplitude, double rate)
    : frequency(frequency), amplitude(amplitude), rate(rate) {}

void SineTone::fill(float* out, int frames) {
  for (int i = 0; i < frames; ++i, ++at) {
    // The phase from the absolute counter (in double) stays exact over hours.
    const double cycles = std::fmod(double(at) * frequency / rate, 1.0);
    const float v = float(amplitude * std::sin(kTwoPi * cycles));
    out[2 * i] = v;
    out[2 * i + 1] = v;
  }
}

MusicLoop::MusicLoop(double rate) : rate(rate) {}

int64_t MusicLoop::loopFrames() const {
  return int64_t(std::llround(kNotes * kNoteSeconds * rate));
}

void MusicLoop::fill(float* out, int frames) {
  const int64_t loop = loopFrames();
  const int64_t noteFrames = loop / kNotes;
  for (int i = 0; i < frames; ++i, ++at) {
    const int64_t inLoop = at % loop;
    float v;
    // The click replaces the first 8 frames of the first note, whose envelope and phase still
    // count from the loop start.
    if (inLoop < kClickFrames) {
      v = 1.0f;
    } else {
      // The cap takes up the division's remainder: at rate 44101 a note is 11025 frames, and frame
      // 44100 would otherwise give note 4, past the table.
      const int note = int(std::min<int64_t>(inLoop / noteFrames, kNotes - 1));
      const double t = double(inLoop - note * noteFrames) / rate;
      v = float(kNoteLevel * std::exp(-kDecayPerSecond * t) *
                std::sin(kTwoPi * kNoteHz[note] * t));
    }
    out[2 * i] = v;
    out[2 * i + 1] = v;
  }
}
