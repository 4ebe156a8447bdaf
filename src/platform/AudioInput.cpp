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
  if (!capturer.joinable()) {
    stopping = false;
    capturer = std::thread([this] { capture(); });
  }
  const PaError e = Pa_StartStream(asStream(stream));
  if (e != paNoError) {
    if (error) *error = Pa_GetErrorText(e);
    stop();
    return false;
  }
  return true;
}

void AudioInput::stop() {
  // Aborted, not stopped: captured sound needs no draining, and a stop waits for
  // buffers that a sound server gone away never delivers.
  if (stream && Pa_IsStreamStopped(asStream(stream)) == 0) Pa_AbortStream(asStream(stream));
  if (!capturer.joinable()) return;
  stopping = true;
  filled.release();
  capturer.join();
  // The callback has ended: what it left in the ring is dropped here, the reader's side.
  while (ring.front()) ring.pop();
  while (filled.try_acquire()) {
  }
}

void AudioInput::capture() {
  for (;;) {
    filled.acquire();
    if (stopping) return;
    if (const auto* b = ring.front()) {
      onSamples(b->samples.data(), b->count, rate);
      ring.pop();
    }
  }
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
  // Only a copy here; a buffer longer than the ring's blocks goes in several.
  for (unsigned long at = 0; at < frames; at += kBufferFrames)
    if (me->ring.push(planes[0] + at, std::min(frames - at, kBufferFrames))) me->filled.release();
  return paContinue;
}
