#include "platform/PortAudioSetup.h"

#include <portaudio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {
// Setting PortAudio up probes every ALSA device and the JACK server, and those
// libraries write their complaints (no card 0, no JACK) straight to stderr. The
// program's console carries only its own failure lines, so stderr is pointed at
// /dev/null for the probe.
PaError initializeQuietly() {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  const PaError status = Pa_Initialize();
  if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  return status;
}
}  // namespace

// PortAudio is set up once for the process and left up: setting it up scans the
// devices, which is slow, and tearing it down while another stream runs would
// break that stream.
bool ensurePortAudio(std::string* error) {
  static std::once_flag once;
  static PaError status = paNoError;
  std::call_once(once, [] { status = initializeQuietly(); });
  if (status != paNoError && error) *error = Pa_GetErrorText(status);
  return status == paNoError;
}

