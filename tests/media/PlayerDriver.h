#pragma once

// Drives a Player without a device, in virtual time: packets in, render calls out.

#include "StudioAudioPacketMaker.h"
#include "media/Player.h"
#include "platform/Clock.h"

#include <vector>

// The sample every ramp frame carries: its absolute frame counter, exactly
// representable, so a test can tell which frame was played.
inline float rampValue(int64_t frame) { return float(frame % 65536) / 65536.0f; }

struct PlayerDriver {
  Player player{false};
  std::vector<float> outL, outR;

  // A float packet of `frames` ramp frames continuing at the write counter.
  static QByteArray rampPacket(int64_t from, int frames, uint32_t flags, double position = 0) {
    std::vector<float> pcm(size_t(2 * frames));
    for (int i = 0; i < frames; ++i) {
      pcm[size_t(2 * i)] = rampValue(from + i);
      pcm[size_t(2 * i + 1)] = -rampValue(from + i);
    }
    StudioAudioPacketMaker maker(StudioAudioPacketMaker::Format::f32, 48000);
    return maker.make(pcm.data(), frames, flags, position);
  }

  void feedRamp(int frames, uint32_t flags = StudioAudioFlags::playing, double position = 0) {
    player.feed(rampPacket(player.wr, frames, flags, position));
  }

  // One render call of n frames; the output lands in outL / outR.
  void render(int n) {
    outL.assign(size_t(n), -9.0f);
    outR.assign(size_t(n), -9.0f);
    float* buffers[2] = {outL.data(), outR.data()};
    player.render(n, buffers);
  }

  bool outputSilent() const {
    for (size_t i = 0; i < outL.size(); ++i)
      if (outL[i] != 0.0f || outR[i] != 0.0f) return false;
    return true;
  }

  int64_t avail() const { return player.wr - player.rd; }

  // m for the player's current settings: target frames kept after a call.
  int64_t target() const {
    return int64_t((player.baseTarget.load() + Player::extra) * player.rate.load()) +
           player.penalty.load();
  }

  // Start at 48 kHz, fill the target plus one call, and play past rebuffering.
  void startPlaying(int n, double rate = 48000) {
    player.start(rate);
    feedRamp(int(target()) + n);
    render(n);
  }
};
