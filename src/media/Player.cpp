// Player: construction, and the packet path (socket callback queue): feed, AAC
// decoding and the one writer of the ring.
#include "media/Player.h"

#include "platform/AudioInput.h"
#include "platform/AudioOutput.h"
#include "media/SpectrumFFT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// The most access units one packet may carry: their frames fill the ring once;
// anything beyond would be discarded by the overflow rule anyway.
constexpr int kMaxUnits = int(Player::R / StudioAudioPacket::kFramesPerAccessUnit);
constexpr uint32_t kLengthBytes = 2;  // UInt16 length before each access unit

uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double readF64(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void writeU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Samples are read with plain loads: the wire format is little-endian.
static_assert(std::endian::native == std::endian::little);

// "Float32 as sent", except that a non-finite value (all exponent bits set)
// would reach the speakers, the peaks and the spectrum: it is written as silence.
float readF32(const uint8_t* p) {
  constexpr uint32_t kExponent = 0x7F800000;
  uint32_t bits;
  std::memcpy(&bits, p, sizeof bits);
  bits &= uint32_t((bits & kExponent) == kExponent) - 1;  // branch-free: the loop vectorises
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float readS16(const uint8_t* p) {
  return float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f);
}

float readS24(const uint8_t* p) {
  int32_t v = int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16;
  if (p[2] & 0x80) v -= 1 << 24;
  return float(v) * (1.0f / 8388608.0f);
}
}  // namespace

Player::Player(bool playsToDevice, QObject* parent)
    : QObject(parent),
      l(size_t(R), 0.0f),
      r(size_t(R), 0.0f),
      playsToDevice(playsToDevice),
      scratchL(size_t(R)),
      scratchR(size_t(R)) {
  const double now = Clock::mono();
  cleanSince = now;
  lastTrim = now;
  startedAt = now;
  decoded.reserve(StudioAudioPacket::kHeaderBytes / sizeof(float) + size_t(2 * R));
  unitData.reserve(kMaxUnits);
  unitSize.reserve(kMaxUnits);
}

Player::~Player() { stop(); }

void Player::feed(const uint8_t* data, size_t size) {
  if (size <= StudioAudioPacket::kHeaderBytes) return;
  const uint32_t flags = readU32(data + StudioAudioPacket::kFlagsOffset);
  if (flags & StudioAudioFlags::aac) {
    if (decodeAAC(data, size))
      writePCM(reinterpret_cast<const uint8_t*>(decoded.data()), decoded.size() * sizeof(float));
    return;
  }
  writePCM(data, size);
}

bool Player::decodeAAC(const uint8_t* data, size_t size) {
  if (!aac.configure(rate.load())) return false;
  unitData.clear();
  unitSize.clear();
  size_t at = StudioAudioPacket::kHeaderBytes;
  while (size - at >= kLengthBytes && int(unitData.size()) < kMaxUnits) {
    const uint16_t length = uint16_t(data[at] | data[at + 1] << 8);
    if (length == 0 || length > size - at - kLengthBytes) break;
    unitData.push_back(data + at + kLengthBytes);
    unitSize.push_back(length);
    at += kLengthBytes + length;
  }
  if (unitData.empty()) return false;
  const size_t frames = unitData.size() * StudioAudioPacket::kFramesPerAccessUnit;
  // Decoding is the costly part of a packet: one the ring could not keep is not
  // decoded at all (a burst of them would hold up the texts behind it on this
  // thread). The ring discards what it holds, as writing the packet would have.
  if (!ringTakes(int64_t(frames))) return false;
  // The result is a float PCM packet: the incoming header with the format bits
  // cleared, then the decoded frames, written by the decoder in place.
  constexpr size_t kHeaderFloats = StudioAudioPacket::kHeaderBytes / sizeof(float);
  decoded.resize(kHeaderFloats + 2 * frames);
  if (!aac.decode(unitData.data(), unitSize.data(), int(unitData.size()),
                  decoded.data() + kHeaderFloats))
    return false;
  auto* header = reinterpret_cast<uint8_t*>(decoded.data());
  std::memcpy(header, data, StudioAudioPacket::kHeaderBytes);
  writeU32(header + StudioAudioPacket::kFlagsOffset,
           readU32(data + StudioAudioPacket::kFlagsOffset) & ~StudioAudioFlags::formatBits);
  return true;
}

bool Player::ringTakes(int64_t frames) {
  std::lock_guard guard(lock);
  if (wr - rd + frames <= kOverflowFrames) return true;
  rd = wr;
  rebuf = true;
  return false;
}

// One pass from the payload into the scratch, the sample format inlined.
template <float (*read)(const uint8_t*), size_t frameBytes>
void Player::convert(const uint8_t* p, int64_t count) {
  // The payload and the scratch never overlap: say so, so the loop vectorises.
  float* __restrict left = scratchL.data();
  float* __restrict right = scratchR.data();
  const uint8_t* __restrict src = p;
  for (int64_t i = 0; i < count; ++i) {
    left[i] = read(src + size_t(i) * frameBytes);
    right[i] = read(src + size_t(i) * frameBytes + frameBytes / 2);
  }
}

// Under `lock`: the scratch's first `count` frames (or silence) into the ring from
// write counter `at`, up to the ring's end and from its start.
void Player::copyToRing(int64_t at, int64_t count, bool silence) {
  for (int64_t done = 0; done < count;) {
    const int64_t k = (at + done) & kRingMask;
    const int64_t run = std::min(count - done, R - k);
    if (silence) {
      std::fill_n(l.data() + k, run, 0.0f);
      std::fill_n(r.data() + k, run, 0.0f);
    } else {
      std::memcpy(l.data() + k, scratchL.data() + done, size_t(run) * sizeof(float));
      std::memcpy(r.data() + k, scratchR.data() + done, size_t(run) * sizeof(float));
    }
    done += run;
  }
}

void Player::writePCM(const uint8_t* data, size_t size) {
  const uint32_t flags = readU32(data + StudioAudioPacket::kFlagsOffset);
  const double position = readF64(data + StudioAudioPacket::kPositionOffset);
  const uint8_t* payload = data + StudioAudioPacket::kHeaderBytes;
  const size_t bytes = size - StudioAudioPacket::kHeaderBytes;
  const size_t frameBytes = (flags & StudioAudioFlags::pcm16)   ? 4
                            : (flags & StudioAudioFlags::pcm24) ? 6
                                                                : 8;
  const int64_t frames = int64_t(bytes / frameBytes);
  // Only the last R frames of a packet can survive in the ring (and a packet
  // that large overflows it anyway): convert just those.
  const int64_t skipped = std::max<int64_t>(0, frames - R);
  const int64_t kept = frames - skipped;
  // Converted before the lock is taken: the real-time thread waits only for the copy.
  const uint8_t* from = payload + size_t(skipped) * frameBytes;
  if (frameBytes == 4)
    convert<readS16, 4>(from, kept);
  else if (frameBytes == 6)
    convert<readS24, 6>(from, kept);
  else
    convert<readF32, 8>(from, kept);
  const double sr = rate.load();

  std::lock_guard guard(lock);
  const double now = Clock::mono();
  if (pending) {
    dropouts.store(dropouts.load() + 1);
    if (now - *pending < 1.0) {  // a close dropout: more latency, for a while
      penalty.store(std::min(penalty.load() + int64_t(sr * step), int64_t(sr * cap)));
      cleanSince = now;
    }
    pending.reset();
  }
  if (penalty.load() > 0 && now - cleanSince > 5.0) {
    int64_t p = int64_t(double(penalty.load()) * 0.935);
    if (p < int64_t(sr * 0.002)) p = 0;
    penalty.store(p);
    cleanSince = now;
  }
  lastData = now;
  posF = wr;
  posS = position;
  posFl = flags;

  copyToRing(wr + skipped, kept, voiceOnly && !(flags & StudioAudioFlags::voice));
  if (flags & StudioAudioFlags::cut) cut = wr;
  wr += frames;
  if (wr - rd > kOverflowFrames) {
    rd = wr;
    rebuf = true;
  }
}
