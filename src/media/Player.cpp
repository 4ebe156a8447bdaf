// Player: construction, and the packet path (socket callback queue): feed, AAC
// decoding and the one writer of the ring.
#include "media/Player.h"

#include "platform/AudioOutput.h"
#include "media/SpectrumFFT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The most access units one packet may decode: their frames fill the ring once;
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

// "Float32 as sent", except that a non-finite value would reach the speakers,
// the peaks and the spectrum: it is written as silence.
float readF32(const uint8_t* p) {
  const uint32_t bits = readU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return std::isfinite(value) ? value : 0.0f;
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
    : QObject(parent), l(size_t(R), 0.0f), r(size_t(R), 0.0f), playsToDevice(playsToDevice) {
  const double now = Clock::now();
  cleanSince = now;
  lastTrim = now;
  startedAt = now;
  decodedFrames.reserve(size_t(2 * R));
  decoded.reserve(StudioAudioPacket::kHeaderBytes + size_t(2 * R) * sizeof(float));
  unitData.reserve(kMaxUnits);
  unitSize.reserve(kMaxUnits);
}

Player::~Player() { stop(); }

void Player::feed(const uint8_t* data, size_t size) {
  if (size <= StudioAudioPacket::kHeaderBytes) return;
  const uint32_t flags = readU32(data + StudioAudioPacket::kFlagsOffset);
  if (flags & StudioAudioFlags::aac) {
    if (decodeAAC(data, size)) writePCM(decoded.data(), decoded.size());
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
  decodedFrames.clear();
  if (!aac.decode(unitData.data(), unitSize.data(), int(unitData.size()), decodedFrames))
    return false;
  if (decodedFrames.empty()) return false;
  // A float PCM packet: the incoming header with the format bits cleared.
  decoded.resize(StudioAudioPacket::kHeaderBytes + decodedFrames.size() * sizeof(float));
  std::memcpy(decoded.data(), data, StudioAudioPacket::kHeaderBytes);
  writeU32(decoded.data() + StudioAudioPacket::kFlagsOffset,
           readU32(data + StudioAudioPacket::kFlagsOffset) & ~StudioAudioFlags::formatBits);
  uint8_t* out = decoded.data() + StudioAudioPacket::kHeaderBytes;
  for (float sample : decodedFrames) {
    uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    writeU32(out, bits);
    out += sizeof bits;
  }
  return true;
}

void Player::writePCM(const uint8_t* data, size_t size) {
  const uint32_t flags = readU32(data + StudioAudioPacket::kFlagsOffset);
  const double position = readF64(data + StudioAudioPacket::kPositionOffset);
  const uint8_t* payload = data + StudioAudioPacket::kHeaderBytes;
  const size_t bytes = size - StudioAudioPacket::kHeaderBytes;
  const size_t frameBytes = (flags & StudioAudioFlags::pcm16)   ? 4
                            : (flags & StudioAudioFlags::pcm24) ? 6
                                                                : 8;
  float (*read)(const uint8_t*) = frameBytes == 4 ? readS16 : frameBytes == 6 ? readS24 : readF32;
  const int64_t frames = int64_t(bytes / frameBytes);
  // Only the last R frames of a packet can survive in the ring (and a packet
  // that large overflows it anyway): convert just those, so a huge packet does
  // not hold the lock the real-time thread waits on.
  const int64_t skipped = std::max<int64_t>(0, frames - R);
  const double sr = rate.load();

  std::lock_guard guard(lock);
  const double now = Clock::now();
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

  const bool silence = voiceOnly && !(flags & StudioAudioFlags::voice);
  const uint8_t* p = payload + size_t(skipped) * frameBytes;
  const size_t half = frameBytes / 2;
  for (int64_t i = skipped; i < frames; ++i, p += frameBytes) {
    const size_t at = size_t((wr + i) & kRingMask);
    l[at] = silence ? 0.0f : read(p);
    r[at] = silence ? 0.0f : read(p + half);
  }
  if (flags & StudioAudioFlags::cut) cut = wr;
  wr += frames;
  if (wr - rd > kOverflowFrames) {
    rd = wr;
    rebuf = true;
  }
}
