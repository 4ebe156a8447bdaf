#include "platform/AudioInput.h"

#include "platform/PortAudioSetup.h"

#include <portaudio.h>

#include <algorithm>

namespace {
PaStream* asStream(void* s) { return static_cast<PaStream*>(s); }
}  // namespace

AudioInput::AudioInput(Samples onSamples) : onSamples(std::move(onSamples)) {
  if (!ensurePortAudio(nullptr)) return;
  const PaDeviceIndex d = Pa_GetDefaultInputDevice();
  if (d == paNoDevice) return;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
  if (!info || info->maxInputChannels < 1 || !(info->defaultSampleRate > 0)) return;
  device = d;
  // Only channel 0 is handed on; a stereo device is opened as stereo so that
  // channel 0 is the device's own first channel, not a mix-down.
  channels = std::min(info->maxInputChannels, 2);
  rate = info->defaultSampleRate;
}

AudioInput::~AudioInput() {
  stop();
  if (stream) Pa_CloseStream(asStream(stream));
}

bool AudioInput::start(std::string* error) {
  if (device < 0) {
    if (error) *error = "no default input device";
    return false;
  }
  if (!ensurePortAudio(error)) return false;
  if (!stream) {
    PaStreamParameters in{};
    in.device = device;
    in.channelCount = channels;
    in.sampleFormat = paFloat32 | paNonInterleaved;
    in.suggestedLatency = Pa_GetDeviceInfo(device)->defaultLowInputLatency;
    PaStream* opened = nullptr;
    PaStreamCallback* pull = [](const void* input, void* output, unsigned long n,
                                const PaStreamCallbackTimeInfo* time,
                                PaStreamCallbackFlags flags, void* self) {
      return AudioInput::callback(input, output, n, time, flags, self);
    };
    const PaError e = Pa_OpenStream(&opened, &in, nullptr, rate, kBufferFrames, paNoFlag, pull, this);
    if (e != paNoError) {
      if (error) *error = Pa_GetErrorText(e);
      return false;
    }
    stream = opened;
  }
  if (Pa_IsStreamActive(asStream(stream)) == 1) return true;
  if (Pa_IsStreamStopped(asStream(stream)) == 0) Pa_StopStream(asStream(stream));
  const PaError e = Pa_StartStream(asStream(stream));
  if (e != paNoError) {
    if (error) *error = Pa_GetErrorText(e);
    return false;
  }
  return true;
}

void AudioInput::stop() {
  // Aborted, not stopped: captured sound needs no draining, and a stop waits for
  // buffers that a sound server gone away never delivers.
  if (stream && Pa_IsStreamStopped(asStream(stream)) == 0) Pa_AbortStream(asStream(stream));
}

bool AudioInput::isRunning() const {
  return stream && Pa_IsStreamActive(asStream(stream)) == 1;
}

int AudioInput::callback(const void* input, void*, unsigned long frames, const void*,
                         unsigned long, void* self) {
  auto* me = static_cast<AudioInput*>(self);
  // A buffer without sample data is skipped.
  const auto* const* planes = static_cast<const float* const*>(input);
  if (!planes || !planes[0] || frames == 0) return paContinue;
  me->onSamples(planes[0], int(frames), me->rate);
  return paContinue;
}
