#pragma once

#include "platform/CaptureRing.h"

#include <atomic>
#include <functional>
#include <semaphore>
#include <string>
#include <thread>

// A mono float input stream on the default capture device (PortAudio; on Linux
// ALSA's default device routes to PulseAudio). PortAudio's callback only copies
// channel 0 of each buffer into a lock-free ring; the handler runs on a capture
// thread of this object's own, so its work never holds up the audio callback.
class AudioInput {
public:
  // Channel 0 of one buffer and the stream's rate. Capture thread; the samples
  // are valid only for the length of the call.
  using Samples = std::function<void(const float* samples, int count, double rate)>;

  // Frames per captured buffer: about 21 ms at 48 kHz.
  static constexpr unsigned long kBufferFrames = 1024;

  explicit AudioInput(Samples onSamples);
  ~AudioInput();
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;

  // The default input's rate, 0 when there is no input device.
  double sampleRate() const { return rate; }

  // Opens and starts the stream; on failure fills `error` and returns false.
  bool start(std::string* error);
  // Stops the stream and the capture thread; once it returns no handler call runs
  // any more. Buffers not yet handled are dropped.
  void stop();
  bool isRunning() const;

private:
  static int callback(const void* input, void*, unsigned long frames, const void*,
                      unsigned long, void* self);

  void capture();  // the capture thread's loop

  // About a third of a second of buffers: the handler may lag by that much.
  static constexpr size_t kRingBuffers = 16;
  CaptureRing<kBufferFrames, kRingBuffers> ring;
  std::counting_semaphore<> filled{0};  // raised once per pushed buffer and for the stop
  std::atomic<bool> stopping{false};
  std::thread capturer;

  Samples onSamples;
  int device = -1;  // PaDeviceIndex, -1 for none
  int channels = 0;
  double rate = 0;
  void* stream = nullptr;  // PaStream
};
