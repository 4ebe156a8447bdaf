// Talk-back: the switch, the automatic switch-on once per join, the voice
// link's address, and the handler of every microphone buffer (level, gain with a
// soft clip, and the form the voice travels in).
#include "session/Session.h"

#include "media/OpusTalk.h"
#include "media/Player.h"
#include "media/VoiceLink.h"
#include "platform/MainThread.h"
#include "platform/WebSocketTask.h"
#include "session/Frames.h"

#include <cmath>
#include <vector>

namespace {
constexpr quint32 kNoId = 4294967295u;  // `myId` before a "hello" names the listener
constexpr int kTalkBitRate = 24000;     // bit/s of the Opus talk encoder

// The gain control: it adapts only to buffers louder than both a fixed floor
// and twice the tracked noise floor, so silence and hiss never pump it up.
constexpr float kAdaptRms = 0.005f;
constexpr float kEnvDecay = 0.98f;      // per buffer: the envelope falls slowly
constexpr float kQuietEnv = 0.001f;     // at or below: the largest gain
constexpr float kTargetPeak = 0.7f;     // the envelope is brought to this peak
constexpr float kMinGain = 1.0f;
constexpr float kMaxGain = 20.0f;
constexpr float kGainFall = 0.6f;       // share of the distance when the gain falls
constexpr float kGainRise = 0.15f;      // … and when it rises
constexpr float kFloorRise = 0.01f;     // the noise floor creeps up, drops at once
}  // namespace

void Session::setTalk(bool on) {
  if (!on) {
    setTalking(false);
    player_->stopMic();
    std::atomic_store(&opus, std::shared_ptr<OpusTalk>());  // the next talk spell starts afresh
    voiceLink_->stop();
    return;
  }
  if (!talkOK_ || hostMuted_ || !started_) return;
  // The desktop has no per-application record permission: every application
  // may open the microphone, so the answer is yes, and known at once.
  micPermission(true);
}

void Session::micPermission(bool granted) {
  if (!granted) {
    setMicDenied(true);
    return;
  }
  setMicDenied(false);
  startMic();
}

void Session::startMic() {
  setTalking(true);
  if (vconn) openVoiceLink();
  // Holds the session weakly: a buffer that comes while it goes does nothing.
  player_->startMic([this, alive = token_](const float* samples, int count, double rate) {
    if (alive.lock()) micFrame(samples, count, rate);
  });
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

// Capture thread.
void Session::micFrame(const float* x, int n, double rate) {
  const auto socket = ws();
  if (!socket) return;  // buffers are dropped whole, the level included

  float peak = 0;
  double energy = 0;
  for (int i = 0; i < n; ++i) {
    peak = std::max(peak, std::fabs(x[i]));
    energy += double(x[i]) * x[i];
  }
  const float rms = n > 0 ? float(std::sqrt(energy / n)) : 0.0f;
  onMain(this, [this, peak] { setMicLevel(peak); });

  if (rms > kAdaptRms && rms > 2 * gateFloor) {
    agcEnv = std::max(peak, agcEnv * kEnvDecay);
    const float target = agcEnv <= kQuietEnv ? kMaxGain : std::clamp(kTargetPeak / agcEnv, kMinGain, kMaxGain);
    agcGain += (target - agcGain) * (agcGain > target ? kGainFall : kGainRise);
  }
  gateFloor = rms < gateFloor ? rms : gateFloor + (rms - gateFloor) * kFloorRise;

  std::vector<float> y(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) y[size_t(i)] = std::tanh(x[i] * agcGain);

  // The encoder, made now when none exists; nothing when it cannot be made.
  const auto encoder = [this] {
    auto e = std::atomic_load(&opus);
    if (!e) {
      e = OpusTalk::make(kTalkBitRate);
      if (e) std::atomic_store(&opus, e);
    }
    return e;
  };

  if (vconn && voiceLink_->up.get()) {
    if (const auto e = encoder()) {
      const QByteArray batch = Frames::talkOpusBatch(e->encode(y.data(), n, rate));
      if (!batch.isEmpty()) voiceLink_->send(batch);  // a batch the link cannot take is lost
      return;
    }
  }
  if (vopus) {
    if (const auto e = encoder()) {
      for (const QByteArray& packet : e->encode(y.data(), n, rate)) socket->sendBinary(Frames::talkOpusFrame(packet));
      return;
    }
  }
  socket->sendBinary(Frames::talkPcmFrame(y.data(), n, rate));
}
