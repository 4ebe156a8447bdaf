#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

// Makes studio audio packets, as a studio sends them on the session socket, from
// interleaved stereo float frames: a 16-byte header (4 free bytes, the flag word,
// the song position as Float64) and the payload in one of four formats. AAC is
// encoded here with libavcodec's "aac" encoder (AAC-LC, 1024 frames per access
// unit) and sent as length-prefixed raw access units, without ADTS headers.
class StudioAudioPacketMaker {
public:
  enum class Format { f32, s24, s16, aac };

  StudioAudioPacketMaker(Format format, double rate, int aacBitRate = 128000);
  ~StudioAudioPacketMaker();
  StudioAudioPacketMaker(const StudioAudioPacketMaker&) = delete;
  StudioAudioPacketMaker& operator=(const StudioAudioPacketMaker&) = delete;

  // One packet carrying `frames` frames. `flags` adds playing / cut / voice (and
  // any other bits); the maker sets the format bits. For AAC the frames go to the
  // encoder and the packet holds the access units it has finished so far (the
  // encoder runs 1024 frames behind); empty when none was finished.
  QByteArray make(const float* interleaved, int frames, uint32_t flags, double position);

  // AAC only: the access units for `frames` frames, without a packet around them
  // (for tests that build their own run of units).
  std::vector<QByteArray> encode(const float* interleaved, int frames);

  // A packet of `flags` and `position` around an already built payload.
  static QByteArray packet(uint32_t flags, double position, const QByteArray& payload);
  // A run of AAC units as a payload: UInt16 little-endian length, then the unit.
  static QByteArray aacPayload(const std::vector<QByteArray>& units);

  Format format() const { return fmt; }
  bool ok() const;  // false when the AAC encoder could not be made

private:
  struct Encoder;
  Format fmt;
  double rate;
  std::unique_ptr<Encoder> enc;
};
