// Pausing: locally (the playback engine stops) or, when the studio accepts it,
// remotely (the studio is told, and only its voice is heard meanwhile).
#include "session/Session.h"

#include "media/Player.h"
#include "session/ListenerMessage.h"

void Session::setPaused(bool v) {
  assign(paused_, v, &Session::pausedChanged);
  didSetPaused();
}

void Session::didSetPaused() {
  applyPause();
  if (!paused_) interruptPaused = false;
  nowPlayingPaused();
}

void Session::applyPause() {
  if (vpause) {
    player_->setMuted(false);
    player_->setVoiceOnly(paused_);
    send(ListenerMessage::pause(paused_));
  } else {
    player_->setVoiceOnly(false);
    player_->setMuted(paused_);
  }
}
