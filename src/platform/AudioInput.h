#pragma once

#include <functional>
#include <string>

// A mono float input stream on the default capture device (PortAudio; on Linux
// ALSA's default device routes to PulseAudio). Its callback hands over channel
// 0 of each captured buffer, on PortAudio's capture thread.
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
  // Stops the stream; once it returns no callback runs any more.
  void stop();
  bool isRunning() const;

private:
  static int callback(const void* input, void*, unsigned long frames, const void*,
                      unsigned long, void* self);

  Samples onSamples;
  int device = -1;  // PaDeviceIndex, -1 for none
  int channels = 0;
  double rate = 0;
  void* stream = nullptr;  // PaStream
};
