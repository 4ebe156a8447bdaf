// The microphone engine: a capture stream of its own, beside the playback
// engine, running exactly while the listener talks.
#include "media/Player.h"

#include "platform/AudioInput.h"

#include <cstdio>

void Player::startMic(MicSamples onSamples) {
  if (micOn) return;
  auto input = std::make_unique<AudioInput>(std::move(onSamples));
  if (!(input->sampleRate() > 0)) return;  // no input device: the microphone stays off
  std::string error;
  if (!input->start(&error)) {
    std::fprintf(stderr, "mic: %s\n", error.c_str());
    return;
  }
  micEngine = std::move(input);
  micOn = true;
  ensureRunning();
}

void Player::stopMic() {
  if (micEngine) micEngine->stop();
  micEngine.reset();
  micOn = false;
  ensureRunning();
}

bool Player::micRunning() const { return micEngine && micEngine->isRunning(); }
