#pragma once

#include <atomic>
#include <functional>
#include <string>

// A stereo float output stream on the default device (PortAudio; on Linux ALSA's
// default device routes to PulseAudio). Its callback pulls non-interleaved frames
// on the real-time audio thread. The stream can be started, stopped and started
// again; it reports when it stops without being asked to (device lost, server
// gone), which is this platform's form of a configuration change.
class AudioOutput {
public:
  // Fills out[0] (left) and out[1] (right) with `frames` samples each. Runs on
  // the real-time thread: must not allocate or block beyond a short lock.
  using Render = void (*)(void* user, int frames, float* const* out);

  // The preferred I/O buffer: the callback pulls 5 ms at a time.
  static constexpr double kPreferredBufferSeconds = 0.005;
  // What the device keeps queued (the stream's suggested latency). Through the
  // ALSA-to-PulseAudio path a 5 ms queue underruns whenever the machine is busy
  // for a moment; four callbacks' worth plays clean under heavy load.
  static constexpr double kDeviceQueueSeconds = 0.02;

  AudioOutput(double rate, Render render, void* user);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the stream when not yet open (or anew after it stopped by itself) and
  // starts it; on failure fills `error` and returns false (a later call tries
  // again).
  bool start(std::string* error);
  void stop();
  bool isRunning() const;
  double outputLatency() const;  // seconds, 0 while not open
  double sampleRate() const { return rate; }

  // Called on PortAudio's thread when the running stream stops by itself.
  void setStoppedHandler(std::function<void()> handler);

private:
  static int callback(const void*, void* output, unsigned long frames, const void*,
                      unsigned long, void* self);
  static void finished(void* self);

  double rate;
  Render render;
  void* user;
  void* stream = nullptr;  // PaStream
  std::atomic<bool> stopping{false};  // our own stop: not a loss
  std::atomic<bool> lost{false};      // the stream stopped by itself
  std::function<void()> onStopped;
};
