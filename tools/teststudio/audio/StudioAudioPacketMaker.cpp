/*
 * Turns interleaved stereo floats into the studio's binary audio packets. For the PCM formats make
 * writes sample by sample and returns a packet each time; AAC goes through Encoder, which holds
 * samples back between calls, so one maker should be fed one continuous stream. In both cases
 * packet puts a zero word, the flags and the position in front of the payload. Numbers are written
 * lowest byte first.
 */
#include "StudioAudioPacketMaker.h"

#include "media/StudioAudioFlags.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
void putU32(QByteArray& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i)));
}

void putF64(QByteArray& b, double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) b.append(char(v >> (8 * i)));
}

void putSample(QByteArray& b, float v, StudioAudioPacketMaker::Format f) {
  using F = StudioAudioPacketMaker::Format;
  const double c = std::clamp(double(v), -1.0, 1.0);
  if (f == F::s16) {
    // Full scale does not fit on the positive side: 1.0 gives 32768 and is held at 32767, while
    // -1.0 gives -32768 and fits; 0.5 becomes 16384.
    const auto s = int16_t(std::clamp(std::lround(c * 32768.0), -32768L, 32767L));
    b.append(char(s & 0xFF));
    b.append(char((s >> 8) & 0xFF));
  } else if (f == F::s24) {
    const auto s = int32_t(std::clamp(std::lround(c * 8388608.0), -8388608L, 8388607L));
    for (int i = 0; i < 3; ++i) b.append(char((s >> (8 * i)) & 0xFF));
  } else {
    // Floats go out bit for bit as given; the clamped value serves only the integer formats.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(b, bits);
  }
}

constexpr int kUnitFrames = StudioAudioPacket::kFramesPerAccessUnit;
}  // namespace

struct StudioAudioPacketMaker::Encoder {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* pkt = nullptr;
  std::vector<float> pendingL, pendingR;  // frames not yet handed to the encoder

  Encoder(double rate, int bitRate) {
    av_log_set_level(AV_LOG_QUIET);  // the encoder's statistics are no use here
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec) return;
    ctx = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    pkt = av_packet_alloc();
    if (!ctx || !frame || !pkt) return;
    ctx->sample_rate = int(rate);
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->bit_rate = bitRate;
    ctx->profile = FF_PROFILE_AAC_LOW;
    av_channel_layout_default(&ctx->ch_layout, 2);
    // A failed open leaves ctx null, which is how ok() learns of it and encode keeps away from
    // push.
    if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
  }
  ~Encoder() {
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&pkt);
  }

  void push(const float* interleaved, int frames, std::vector<QByteArray>& units) {
    for (int i = 0; i < frames; ++i) {
      pendingL.push_back(interleaved[2 * i]);
      pendingR.push_back(interleaved[2 * i + 1]);
    }
    // The encoder is given exactly one access unit of frames at a time; the rest waits in pendingL
    // and pendingR for the next call.
    while (int(pendingL.size()) >= kUnitFrames) {
      frame->nb_samples = kUnitFrames;
      frame->format = AV_SAMPLE_FMT_FLTP;
      frame->sample_rate = ctx->sample_rate;
      av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
      if (av_frame_get_buffer(frame, 0) < 0) return;
      std::memcpy(frame->data[0], pendingL.data(), kUnitFrames * sizeof(float));
      std::memcpy(frame->data[1], pendingR.data(), kUnitFrames * sizeof(float));
      pendingL.erase(pendingL.begin(), pendingL.begin() + kUnitFrames);
      pendingR.erase(pendingR.begin(), pendingR.begin() + kUnitFrames);
      const int sent = avcodec_send_frame(ctx, frame);
      // The encoder keeps its own reference to the data. The frame must be blank before the next
      // av_frame_get_buffer, which would leak buffers still in it.
      av_frame_unref(frame);
      if (sent < 0) return;
      // One frame in need not mean one packet out, so take whatever is ready.
      while (avcodec_receive_packet(ctx, pkt) == 0) {
        units.emplace_back(reinterpret_cast<const char*>(pkt->data), pkt->size);
        av_packet_unref(pkt);
      }
    }
  }
};

StudioAudioPacketMaker::StudioAudioPacketMaker(Format format, double rate, int aacBitRate)
    : fmt(format), rate(rate) {
  if (format == Format::aac) enc = std::make_unique<Encoder>(rate, aacBitRate);
}

StudioAudioPacketMaker::~StudioAudioPacketMaker() = default;

bool StudioAudioPacketMaker::ok() const { return fmt != Format::aac || (enc && enc->ctx); }

QByteArray StudioAudioPacketMaker::packet(uint32_t flags, double position,
                                          const QByteArray& payload) {
  QByteArray b;
  b.reserve(int(StudioAudioPacket::kHeaderBytes) + payload.size());
  putU32(b, 0);
  putU32(b, flags);
  putF64(b, position);
  b.append(payload);
  return b;
}

QByteArray StudioAudioPacketMaker::aacPayload(const std::vector<QByteArray>& units) {
  QByteArray b;
  for (const QByteArray& u : units) {
    // Each unit follows its length in two bytes, low one first: 300 bytes give 44, then 1. Two
    // bytes can tell lengths up to 65535.
    b.append(char(u.size() & 0xFF));
    b.append(char((u.size() >> 8) & 0xFF));
    b.append(u);
  }
  return b;
}

std::vector<QByteArray> StudioAudioPacketMaker::encode(const float* interleaved, int frames) {
  std::vector<QByteArray> units;
  if (ok() && enc) enc->push(interleaved, frames, units);
  return units;
}

QByteArray StudioAudioPacketMaker::make(const float* interleaved, int frames, uint32_t flags,
                                        double position) {
  // The format bits come from fmt alone, whatever the caller passed; floats are sent with none of
  // them set.
  flags &= ~StudioAudioFlags::formatBits;
  if (fmt == Format::aac) {
    const std::vector<QByteArray> units = encode(interleaved, frames);
    // An empty result means there is nothing to send for this call, as when the frames so far do
    // not complete a unit.
    if (units.empty()) return {};
    return packet(flags | StudioAudioFlags::aac, position, aacPayload(units));
  }
  if (fmt == Format::s16) flags |= StudioAudioFlags::pcm16;
  if (fmt == Format::s24) flags |= StudioAudioFlags::pcm24;
  QByteArray payload;
  // Bytes for one stereo frame, two samples of 2, 3 or 4 bytes: 480 frames of s24 take 2880.
  const int bytes = fmt == Format::s16 ? 4 : fmt == Format::s24 ? 6 : 8;
  payload.reserve(frames * bytes);
  for (int i = 0; i < 2 * frames; ++i) putSample(payload, interleaved[i], fmt);
  return packet(flags, position, payload);
}
