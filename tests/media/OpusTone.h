#pragma once

#include <QByteArray>
#include <QList>

#include <opus.h>

#include <cmath>
#include <vector>

// Test helpers for talk audio: a sine tone, a libopus decoder for the packets the
// listener sends, and a frequency estimate.
namespace OpusTone {

inline std::vector<float> sine(double hz, double rate, int count, double amplitude = 0.5, int from = 0) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) x[size_t(i)] = float(amplitude * std::sin(2 * M_PI * hz * (from + i) / rate));
  return x;
}

// Decodes 48 kHz mono Opus packets, in order, into one stream.
class Decoder {
public:
  Decoder() { dec_ = opus_decoder_create(48000, 1, &error_); }
  ~Decoder() {
    if (dec_) opus_decoder_destroy(dec_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // False when a packet does not decode.
  bool add(const QByteArray& packet) {
    float pcm[5760];
    const int n = opus_decode_float(dec_, reinterpret_cast<const unsigned char*>(packet.constData()),
                                    opus_int32(packet.size()), pcm, 5760, 0);
    if (n <= 0) return false;
    out.insert(out.end(), pcm, pcm + n);
    frames.push_back(n);
    return true;
  }

  std::vector<float> out;
  std::vector<int> frames;  // samples per decoded packet

private:
  int error_ = 0;
  OpusDecoder* dec_ = nullptr;
};

// Frequency from the rising zero crossings of a stretch (a clean tone only).
inline double frequency(const std::vector<float>& x, size_t from, size_t count, double rate) {
  size_t first = 0, last = 0;
  int crossings = 0;
  for (size_t i = from + 1; i < from + count && i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * rate / double(last - first);
}

// The average of x² over a stretch.
inline double power(const std::vector<float>& x, size_t from, size_t count) {
  double e = 0;
  size_t n = 0;
  for (size_t i = from; i < from + count && i < x.size(); ++i, ++n) e += double(x[i]) * x[i];
  return n ? e / double(n) : 0;
}

}  // namespace OpusTone
