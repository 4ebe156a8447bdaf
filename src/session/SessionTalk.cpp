// Talk-back: the switch, the automatic switch-on once per join, and the voice
// link's address.
#include "session/Session.h"

#include "media/VoiceLink.h"

namespace {
constexpr quint32 kNoId = 4294967295u;  // `myId` before a "hello" names the listener
}  // namespace

void Session::setTalk(bool on) {
  if (!on) {
    setTalking(false);
    opus.reset();  // the next talk spell starts a fresh encoder
    voiceLink_->stop();
    return;
  }
  if (!talkOK_ || hostMuted_ || !started_) return;
  // Switching on needs the microphone capture, which the player does not have
  // yet: talking stays off.
}

void Session::autoTalk() {
  if (state_.kind != State::live || !started_ || autoTalkDone || micOffAtJoin || !talkOK_ || hostMuted_) return;
  autoTalkDone = true;
  if (!talking_) setTalk(true);
}

void Session::openVoiceLink() {
  if (!base || !vconn || myId == kNoId) return;
  voiceLink_->connect(socketAddress(QStringLiteral("ws3/voice"), mainV, QStringLiteral("&id=") + QString::number(myId)));
}
