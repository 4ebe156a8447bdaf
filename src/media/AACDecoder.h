#pragma once

#include <array>
#include <cstdint>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

// AAC-LC decoding of raw access units (no ADTS) at a given sample rate, over
// libavcodec's "aac" decoder configured by a 2-byte AudioSpecificConfig. One
// decoder context is kept across packets so the decoder's overlap state carries
// over from one packet to the next; it is rebuilt only when the rate changes.
// Used by one thread at a time (the socket's callback queue).
class AACDecoder {
public:
  AACDecoder();
  ~AACDecoder();
  AACDecoder(const AACDecoder&) = delete;
  AACDecoder& operator=(const AACDecoder&) = delete;

  // Makes sure a decoder for `rate` exists; false when none can be made (a rate
  // outside the MPEG-4 sampling-frequency table, or libavcodec refuses).
  bool configure(double rate);

  // Decodes `count` access units (unit i at units[i], sizes[i] bytes) into
  // interleaved stereo float frames at `out`, which holds count × 1024 frames:
  // exactly 1024 frames per unit. False on a decoding error.
  bool decode(const uint8_t* const* units, const uint16_t* sizes, int count, float* out);

  // The MPEG-4 sampling-frequency index of `rate` (exact match), or -1.
  static int frequencyIndex(double rate);

  // The 2-byte AudioSpecificConfig the decoder is opened with: AAC-LC, stereo,
  // at the frequency of `index` (0-15).
  static std::array<uint8_t, 2> audioSpecificConfig(int index);

  double forRate = 0;  // the rate the decoder was built for; 0 when none

private:
  void drop();
  bool decodeOne(const uint8_t* data, int size, float* out);

  AVCodecContext* converter = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
};
