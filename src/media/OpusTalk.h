#pragma once

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

struct OpusEncoder;

// The talk encoder: resamples any microphone rate to 48 kHz mono and cuts the
// stream into 10 ms Opus packets. One per talk spell, used by the capture thread
// only.
class OpusTalk final {
public:
  static constexpr int kRate = 48000;          // Opus's own rate
  static constexpr int kPacketFrames = 480;    // 10 ms at 48 kHz
  static constexpr size_t kMaxFifo = 48000;    // one second waiting is too much…
  static constexpr size_t kKeptFifo = 1920;    // …then only the newest 40 ms stay
  static constexpr int kMaxPacketBytes = 1500; // room for any packet at talk bit rates

  // Nothing when no encoder can be made at that bit rate.
  static std::unique_ptr<OpusTalk> make(int bitRate);
  ~OpusTalk();
  OpusTalk(const OpusTalk&) = delete;
  OpusTalk& operator=(const OpusTalk&) = delete;

  // The whole packets that `count` samples at `rate` complete, in order; empty
  // while no packet is whole yet.
  QList<QByteArray> encode(const float* samples, int count, double rate);

  // For tests: the 48 kHz samples waiting, and the resampling phase.
  const std::vector<float>& fifo() const { return fifo_; }
  double pos() const { return pos_; }

private:
  explicit OpusTalk(OpusEncoder* encoder);
  void resample(const float* samples, int count, double rate);

  OpusEncoder* enc;
  std::vector<float> fifo_;
  double pos_ = 0;    // in input samples, relative to the next buffer's start (>= -1)
  float prev_ = 0;    // the previous buffer's last sample
};
