#pragma once

#include <fftw3.h>

// A 2048-point single-precision real FFT planned once (FFTW), with its own
// aligned input and output buffers. Planning is not thread-safe in FFTW: only
// the main thread makes and uses these.
struct SpectrumFFT {
  static constexpr int kSize = 2048;
  float* in = nullptr;
  fftwf_complex* out = nullptr;  // kSize / 2 + 1 bins: X[k], the plain DFT
  fftwf_plan plan = nullptr;

  SpectrumFFT();
  ~SpectrumFFT();
  SpectrumFFT(const SpectrumFFT&) = delete;
  SpectrumFFT& operator=(const SpectrumFFT&) = delete;
  bool valid() const { return plan != nullptr; }
};
