#pragma once

#include <cstdint>

// Deterministic sound for the test studio and the tests: the same calls always
// give the same samples. Both fill interleaved stereo float frames and keep an
// absolute frame counter, so consecutive calls continue without a seam.

// A steady sine in both channels.
class SineTone {
public:
  SineTone(double frequency, double amplitude, double rate);
  void fill(float* interleaved, int frames);

private:
  double frequency, amplitude, rate;
  int64_t at = 0;
};

// A short musical loop: four plucked notes (A minor arpeggio), each 0.25 s, with
// a click (a few full-scale samples) at the start of every loop so a listener
// can hear where the loop wraps and a test can find it.
class MusicLoop {
public:
  static constexpr int kNotes = 4;
  static constexpr double kNoteSeconds = 0.25;
  static constexpr int kClickFrames = 8;

  explicit MusicLoop(double rate);
  void fill(float* interleaved, int frames);
  int64_t loopFrames() const;

private:
  double rate;
  int64_t at = 0;
};
