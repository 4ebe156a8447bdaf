/*
 * Each call to encode appends its resampled input to a FIFO, drops the oldest samples if too many
 * wait, then encodes whole packets from the front. What is left over, along with the resampler's
 * phase and last sample, carries into the next call, so buffers need not match packet boundaries.
 */
#include "media/OpusTalk.h"

#include <opus.h>

#include <cmath>

std::unique_ptr<OpusTalk> OpusTalk::make(int bitRate) {
  int error = OPUS_OK;
  OpusEncoder* e = opus_encoder_create(kRate, 1, OPUS_APPLICATION_VOIP, &error);
  if (!e || error != OPUS_OK) return nullptr;
  if (opus_encoder_ctl(e, OPUS_SET_BITRATE(bitRate)) != OPUS_OK) {
    opus_encoder_destroy(e);
    return nullptr;
  }
  return std::unique_ptr<OpusTalk>(new OpusTalk(e));
}

OpusTalk::OpusTalk(OpusEncoder* encoder) : enc(encoder) { fifo_.reserve(kMaxFifo + 4096); }

OpusTalk::~OpusTalk() { opus_encoder_destroy(enc); }

// Linear interpolation that carries its phase and the last sample across
// buffers, so consecutive buffers resample as one stream.
void OpusTalk::resample(const float* x, int n, double rate) {
  if (rate == kRate) {
    fifo_.insert(fifo_.end(), x, x + n);
    return;
  }
  const double step = rate / kRate;
  double at = pos_;
  while (at < n - 1) {
    const double i = std::floor(at);
    const int k = int(i);
    const float s0 = k < 0 ? prev_ : x[k];
    const float s1 = x[k + 1];
    fifo_.push_back(s0 + (s1 - s0) * float(at - i));
    at += step;
  }
  // At 24 kHz the step is 0.5: four samples give outputs at 0 to 2.5 and stop at 3, so the phase
  // becomes -1 and the next buffer starts exactly on prev_.
  pos_ = at - n;
  prev_ = x[n - 1];
}

QList<QByteArray> OpusTalk::encode(const float* samples, int count, double rate) {
  QList<QByteArray> packets;
  if (count <= 0 || !(rate > 0)) return packets;
  resample(samples, count, rate);
  // With 50,000 samples waiting, the oldest 48,080 go and four packets' worth remain.
  if (fifo_.size() > kMaxFifo) fifo_.erase(fifo_.begin(), fifo_.end() - kKeptFifo);

  size_t used = 0;
  unsigned char out[kMaxPacketBytes];
  while (fifo_.size() - used >= size_t(kPacketFrames)) {
    const opus_int32 n = opus_encode_float(enc, fifo_.data() + used, kPacketFrames, out, kMaxPacketBytes);
    used += kPacketFrames;
    // A failed chunk is lost; the next one is encoded as usual.
    if (n > 0) packets.append(QByteArray(reinterpret_cast<const char*>(out), n));
  }
  // Erased once after the loop; 1,000 samples give two packets and leave 40.
  fifo_.erase(fifo_.begin(), fifo_.begin() + qsizetype(used));
  return packets;
}
