#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

struct pa_threaded_mainloop;
struct pa_context;

// What the sound server tells about the audio around the app, from PulseAudio
// (also PipeWire's PulseAudio service), where the output stream's ALSA device
// ends up:
// - routeChanged: the default output changed, or an output appeared or went away;
// - mediaServicesReset: the server came back after it was lost (restarted).
// Interruptions by other programs are not reported: the server asks only its own
// streams to pause, and ours is an ALSA stream through PortAudio.
// The connection runs on libpulse's own thread; signals are emitted on the main
// thread. Without a server it keeps trying, once every kRetrySeconds.
class AudioSessionEvents final : public QObject {
  Q_OBJECT
public:
  static constexpr int kRetrySeconds = 1;  // between attempts to reach the server

  // Made on first use, for the life of the application.
  static AudioSessionEvents& shared();

  explicit AudioSessionEvents(QObject* parent = nullptr);
  ~AudioSessionEvents() override;

  // Connected to the server now (main thread).
  bool connected() const { return connected_.load(); }

signals:
  void routeChanged();
  void mediaServicesReset();

private:
  void connectServer();
  void disconnectServer();
  void lost();           // main thread: the connection failed or ended
  void ready();          // main thread: the connection is up
  void defaultSink(const QByteArray& name);  // main thread

  // libpulse's callbacks, on its thread (AudioSessionEvents.cpp).
  friend struct PulseCallbacks;

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  QTimer retry_;
  std::atomic<bool> connected_{false};
  bool everConnected_ = false;
  bool lostSince_ = false;   // lost since the last connection: the next one is a reset
  QByteArray sink_;          // the default output last seen
  bool sinkKnown_ = false;
};
