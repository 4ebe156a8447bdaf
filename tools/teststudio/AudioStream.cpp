/*
 * Sends one connection a steady stream of audio packets made from a tone or a loop. A timer calls
 * pump, which works out from the elapsed time how many frames are due and sends whole packets
 * until it has caught up, so a late tick does not slow the stream. Changes to format, playing or
 * stalling take effect with the packets that follow.
 */
#include "AudioStream.h"

#include "StudioConnection.h"
#include "media/StudioAudioFlags.h"

#include <vector>

std::optional<StudioAudioPacketMaker::Format> AudioStream::formatNamed(const QString& name) {
  using F = StudioAudioPacketMaker::Format;
  if (name == QLatin1String("f32")) return F::f32;
  if (name == QLatin1String("s24")) return F::s24;
  if (name == QLatin1String("s16")) return F::s16;
  if (name == QLatin1String("aac")) return F::aac;
  return std::nullopt;
}

AudioStream::AudioStream(StudioConnection* to, Sound sound, int rate, const QString& format)
    : QObject(to),
      to_(to),
      sound_(sound),
      rate_(rate),
      tone_(kToneHz, kToneLevel, rate),
      loop_(rate) {
  setFormat(format);
  // An unknown name leaves no maker, and sendPacket needs one.
  if (!maker_) setFormat(QStringLiteral("s24"));
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &AudioStream::pump);
  clock_.start();
  timer_.start(kTimerMs);
}

void AudioStream::setFormat(const QString& name) {
  const auto f = formatNamed(name);
  if (!f) return;
  if (maker_ && maker_->format() == *f) return;
  formatName_ = name;
  maker_ = std::make_unique<StudioAudioPacketMaker>(*f, rate_);
}

void AudioStream::setPlaying(bool playing) {
  if (playing && !playing_) cutNext_ = true;  // playback starts afresh
  playing_ = playing;
}

void AudioStream::setStalled(bool stalled) {
  // Counting starts again from zero, so the time spent stalled is not made up for in a burst.
  if (stalled_ && !stalled) {
    clock_.restart();
    framesSinceClock_ = 0;
  }
  stalled_ = stalled;
}

void AudioStream::pump() {
  if (stalled_) return;
  // At a rate of 48000, 20 ms make 960 frames due; a rest smaller than a packet waits for a later
  // tick.
  const qint64 due = clock_.nsecsElapsed() * rate_ / 1000000000;
  while (due - framesSinceClock_ >= kPacketFrames) {
    sendPacket();
    framesSinceClock_ += kPacketFrames;
  }
}

void AudioStream::sendPacket() {
  std::vector<float> frames(2 * kPacketFrames, 0.0f);
  double position = songSec_;
  if (playing_) {
    // The loop repeats inside one song that runs on: its wrap is no jump, so
    // it carries no cut marker (a listener jumps to a cut and buffers again).
    if (sound_ == Sound::loop) {
      loop_.fill(frames.data(), kPacketFrames);
    } else {
      tone_.fill(frames.data(), kPacketFrames);
    }
    songSec_ += double(kPacketFrames) / rate_;
  }
  uint32_t flags = playing_ ? StudioAudioFlags::playing : 0;
  if (cutNext_) flags |= StudioAudioFlags::cut;
  const QByteArray packet = maker_->make(frames.data(), kPacketFrames, flags, position);
  if (packet.isEmpty()) return;  // AAC: the encoder has not finished a unit yet
  // Cleared only here, so a cut stays pending until a packet really goes out.
  cutNext_ = false;
  to_->sendBinary(packet);
  ++packets_;
  frames_ += kPacketFrames;
}
