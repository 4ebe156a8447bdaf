#pragma once

#include "StudioAudioPacketMaker.h"
#include "StudioSignals.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class StudioConnection;

// Streams a generated signal to one listener as studio audio packets, paced in real
// time: after t seconds about t × rate frames have gone, however the timer jitters.
// The packets carry the transport flag, the song position and cut markers; the
// format is the listener's latest "format" choice.
class AudioStream : public QObject {
  Q_OBJECT

public:
  enum class Sound { tone, loop };

  static constexpr int kPacketFrames = 480;  // 10 ms at 48 kHz, a studio's usual block
  static constexpr int kTimerMs = 5;         // wakes twice per packet, so none is late by much
  static constexpr double kToneHz = 440.0;
  static constexpr double kToneLevel = 0.25;

  // Format names as the listener sends them: "f32", "s24", "s16", "aac".
  static std::optional<StudioAudioPacketMaker::Format> formatNamed(const QString& name);

  AudioStream(StudioConnection* to, Sound sound, int rate, const QString& format);

  void setFormat(const QString& name);  // an unknown name changes nothing
  QString format() const { return formatName_; }

  // The transport: while stopped, silence goes out and the song position stands.
  void setPlaying(bool playing);
  bool playing() const { return playing_; }
  void cut() { cutNext_ = true; }  // the next packet carries the cut marker
  // A stalled stream sends nothing; when it resumes it goes on from that moment,
  // without a burst of the frames it missed.
  void setStalled(bool stalled);

  qint64 packetsSent() const { return packets_; }
  qint64 framesSent() const { return frames_; }

private:
  void pump();
  void sendPacket();

  StudioConnection* to_;
  Sound sound_;
  int rate_;
  QString formatName_;
  std::unique_ptr<StudioAudioPacketMaker> maker_;
  SineTone tone_;
  MusicLoop loop_;
  double songSec_ = 0;  // the tone's song position, moving only while playing
  bool playing_ = true;
  bool cutNext_ = true;  // the first packet starts the song
  bool stalled_ = false;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 framesSinceClock_ = 0;
  qint64 packets_ = 0, frames_ = 0;
};
