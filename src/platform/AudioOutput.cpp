/*
 * Plays stereo sound by letting PortAudio pull it: start() opens the default device if needed and
 * runs the stream, and callback() passes each buffer to the render function. Two atomics shared
 * with PortAudio's thread tell endings apart: stopping marks a stop made here; without it,
 * finished() sets lost and calls the handler. The next start() then replaces the lost stream.
 */
#include "platform/AudioOutput.h"

#include "platform/PortAudioSetup.h"

#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <cmath>

namespace {
PaStream* asStream(void* s) { return static_cast<PaStream*>(s); }
}  // namespace

AudioOutput::AudioOutput(double rate, Render render, void* user)
    : rate(rate), render(render), user(user) {}

AudioOutput::~AudioOutput() {
  stop();
  if (stream) Pa_CloseStream(asStream(stream));
}

// Set it before start(): finished() reads onStopped on PortAudio's thread without a lock.
void AudioOutput::setStoppedHandler(std::function<void()> handler) {
  onStopped = std::move(handler);
}

bool AudioOutput::start(std::string* error) {
  if (!ensurePortAudio(error)) return false;
  // A stream whose device went away cannot run again: open a new one.
  if (stream && lost.exchange(false)) {
    Pa_CloseStream(asStream(stream));
    // Stays null if opening fails below, so a later start() opens afresh instead of using the
    // closed stream.
    stream = nullptr;
  }
  if (!stream) {
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
      if (error) *error = "no default output device";
      return false;
    }
    PaStreamParameters out{};
    out.device = device;
    out.channelCount = 2;
    out.sampleFormat = paFloat32 | paNonInterleaved;
    out.suggestedLatency = kDeviceQueueSeconds;
    // At 48000 Hz this is 48000 * 0.005 = 240 frames per callback.
    const auto frames = static_cast<unsigned long>(std::lround(rate * kPreferredBufferSeconds));
    PaStream* opened = nullptr;
    PaStreamCallback* pull = [](const void* in, void* output, unsigned long n,
                                const PaStreamCallbackTimeInfo* time,
                                PaStreamCallbackFlags flags, void* self) {
      return AudioOutput::callback(in, output, n, time, flags, self);
    };
    PaError e = Pa_OpenStream(&opened, nullptr, &out, rate, frames, paNoFlag, pull, this);
    if (e != paNoError) {
      if (error) *error = Pa_GetErrorText(e);
      return false;
    }
    stream = opened;
    Pa_SetStreamFinishedCallback(opened, &AudioOutput::finished);
    // With 5 ms buffers the callback thread must not wait behind ordinary work:
    // ask for real-time scheduling (granted where the system allows it; else the
    // stream runs at normal priority).
    const PaHostApiInfo* api = Pa_GetHostApiInfo(Pa_GetDeviceInfo(device)->hostApi);
    if (api && api->type == paALSA) PaAlsa_EnableRealtimeScheduling(opened, 1);
  }
  // PortAudio returns 1 for active, 0 for inactive and a negative error code, so only 1 counts as
  // running.
  if (Pa_IsStreamActive(asStream(stream)) == 1) return true;
  // A stream that ended by itself must be stopped before it can start again.
  stopping.store(true);
  if (Pa_IsStreamStopped(asStream(stream)) == 0) Pa_StopStream(asStream(stream));
  // Cleared before the start, so an ending right after it already counts as a loss.
  stopping.store(false);
  const PaError e = Pa_StartStream(asStream(stream));
  if (e != paNoError) {
    if (error) *error = Pa_GetErrorText(e);
    return false;
  }
  return true;
}

void AudioOutput::stop() {
  if (!stream) return;
  // Raised before the stop, because finished() runs as the stream ends and would otherwise report
  // a loss. It stays set until start() restarts the stream.
  stopping.store(true);
  if (Pa_IsStreamStopped(asStream(stream)) == 0) Pa_StopStream(asStream(stream));
}

bool AudioOutput::isRunning() const {
  return stream && Pa_IsStreamActive(asStream(stream)) == 1;
}

double AudioOutput::outputLatency() const {
  if (!stream) return 0;
  const PaStreamInfo* info = Pa_GetStreamInfo(asStream(stream));
  return info ? info->outputLatency : 0;
}

int AudioOutput::callback(const void*, void* output, unsigned long frames, const void*,
                          unsigned long, void* self) {
  auto* me = static_cast<AudioOutput*>(self);
  me->render(me->user, int(frames), static_cast<float* const*>(output));
  return paContinue;
}

void AudioOutput::finished(void* self) {
  auto* me = static_cast<AudioOutput*>(self);
  if (me->stopping.load()) return;
  // Marked before the handler runs, so a start() it prompts on another thread finds the mark.
  me->lost.store(true);
  if (me->onStopped) me->onStopped();
}
