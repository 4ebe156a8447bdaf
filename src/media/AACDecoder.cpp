#include "media/AACDecoder.h"

#include "media/StudioAudioFlags.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// MPEG-4 Audio sampling-frequency table (ISO/IEC 14496-3), indices 0-11.
constexpr double kFrequencies[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                   24000, 22050, 16000, 12000, 11025, 8000};
constexpr int kLowComplexity = 2;  // audio object type
constexpr int kStereo = 2;         // channel configuration
}  // namespace

AACDecoder::AACDecoder() = default;

AACDecoder::~AACDecoder() { drop(); }

int AACDecoder::frequencyIndex(double rate) {
  for (int i = 0; i < int(std::size(kFrequencies)); ++i)
    if (kFrequencies[i] == rate) return i;
  return -1;
}

std::array<uint8_t, 2> AACDecoder::audioSpecificConfig(int index) {
  // Object type (5 bits), frequency index (4), channel configuration (4),
  // three zero bits.
  return {uint8_t((kLowComplexity << 3) | ((index >> 1) & 0x7)),
          uint8_t(((index & 1) << 7) | (kStereo << 3))};
}

void AACDecoder::drop() {
  avcodec_free_context(&converter);
  av_packet_free(&packet);
  av_frame_free(&frame);
  forRate = 0;
}

bool AACDecoder::configure(double rate) {
  if (converter && forRate == rate) return true;
  drop();
  // Undecodable units are dropped without a trace: libavcodec must not write
  // its own complaints to the console.
  av_log_set_level(AV_LOG_QUIET);
  const int index = frequencyIndex(rate);
  if (index < 0) return false;
  const AVCodec* codec = avcodec_find_decoder_by_name("aac");
  if (!codec) return false;
  converter = avcodec_alloc_context3(codec);
  packet = av_packet_alloc();
  frame = av_frame_alloc();
  if (!converter || !packet || !frame) {
    drop();
    return false;
  }
  auto* asc = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!asc) {
    drop();
    return false;
  }
  const std::array<uint8_t, 2> config = audioSpecificConfig(index);
  std::memcpy(asc, config.data(), config.size());
  converter->extradata = asc;
  converter->extradata_size = 2;
  converter->sample_rate = int(rate);
  av_channel_layout_default(&converter->ch_layout, 2);
  converter->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
  if (avcodec_open2(converter, codec, nullptr) < 0) {
    drop();
    return false;
  }
  forRate = rate;
  return true;
}

bool AACDecoder::decode(const uint8_t* const* units, const uint16_t* sizes, int count,
                        float* out) {
  if (!converter) return false;
  for (int i = 0; i < count; ++i)
    if (!decodeOne(units[i], sizes[i], out + 2 * i * StudioAudioPacket::kFramesPerAccessUnit))
      return false;
  return true;
}

bool AACDecoder::decodeOne(const uint8_t* data, int size, float* dst) {
  // libavcodec reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the data: hand
  // it a padded copy in the packet's own reusable buffer.
  if (av_new_packet(packet, size) < 0) return false;
  std::memcpy(packet->data, data, size_t(size));
  const int sent = avcodec_send_packet(converter, packet);
  av_packet_unref(packet);
  if (sent < 0) return false;
  constexpr int n = StudioAudioPacket::kFramesPerAccessUnit;
  bool got = false;
  while (avcodec_receive_frame(converter, frame) == 0) {
    // One unit gives one frame; should the decoder ever hand out more, only the
    // first counts, so every unit is exactly 1024 frames whatever it holds.
    if (!got && frame->format == AV_SAMPLE_FMT_FLTP && frame->ch_layout.nb_channels >= 1) {
      got = true;
      const int channels = frame->ch_layout.nb_channels;
      const float* __restrict left = reinterpret_cast<const float*>(frame->extended_data[0]);
      const float* __restrict right =
          reinterpret_cast<const float*>(frame->extended_data[channels > 1 ? 1 : 0]);
      float* __restrict out = dst;
      const int frames = std::min(frame->nb_samples, n);
      for (int i = 0; i < frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
      }
      std::fill(dst + 2 * frames, dst + 2 * n, 0.0f);  // a short frame is padded
    }
    av_frame_unref(frame);
  }
  return got;
}
