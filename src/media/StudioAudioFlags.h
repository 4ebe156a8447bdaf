#pragma once

#include <cstddef>
#include <cstdint>

// The flag word of a studio audio packet (little-endian UInt32 at offset 4).
// Bits not named here are carried along and otherwise ignored.
namespace StudioAudioFlags {
constexpr uint32_t playing = 0x1;     // the studio's transport plays
constexpr uint32_t pcm24 = 0x100;     // 24-bit PCM (only when pcm16 is clear)
constexpr uint32_t pcm16 = 0x200;     // 16-bit PCM; tested before pcm24
constexpr uint32_t aac = 0x400;       // length-prefixed raw AAC-LC access units; tested first
constexpr uint32_t cut = 0x800;       // playback may jump to this packet's first frame
constexpr uint32_t voice = 0x20000;   // the studio's voice: heard also in voice-only mode
constexpr uint32_t formatBits = pcm24 | pcm16 | aac;  // cleared in a decoded AAC packet
}  // namespace StudioAudioFlags

// Layout of a studio audio packet: 4 bytes the listener does not read, the flags,
// the song position of the first frame (Float64 seconds), then the payload.
namespace StudioAudioPacket {
constexpr size_t kFlagsOffset = 4;
constexpr size_t kPositionOffset = 8;
constexpr size_t kHeaderBytes = 16;
constexpr int kFramesPerAccessUnit = 1024;  // AAC-LC
}  // namespace StudioAudioPacket
