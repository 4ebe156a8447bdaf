// The 30 Hz tick: the player's state turned into what the screens show, the
// stream's stability, the engine kept running, the re-lookup of a reconnecting
// session, and the watchdog that gives up when no audio comes.
#include "session/Session.h"

#include "media/Player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDropWindow = 20.0;    // dropouts older than this no longer count
constexpr int kUnstableDrops = 3;       // this many within the window: unstable
constexpr double kRelookupEvery = 15.0; // at most one re-lookup in this time
constexpr double kWatchdogLive = 30.0;  // no audio this long after having been live
constexpr double kWatchdogNever = 20.0; // ... and before ever being live
constexpr double kAutoLow = 0.10;       // steady buffer below this: "Low"
constexpr double kAutoMedium = 0.16;    // ... below this: "Medium", else "High"
constexpr double kDelayExtra = 0.01;    // the output's own share of the delay, seconds
constexpr float kFloorDb = -90.0f;      // the decibel floor
constexpr float kHoldFall = 1.4f;       // dB per tick: 42 dB a second
constexpr float kLevelRangeDb = 60.0f;  // -60 dB shows as 0, 0 dB as 1
constexpr double kNoPosition = 0.01;    // a position below this: the studio sends none
constexpr float kAudible = 0.001f;      // a peak above this is sound (-60 dB)
constexpr double kHearingFor = 3.0;     // "hearing" lasts this long after sound

const QString kStreamEnded = QStringLiteral("The stream has ended.");
const QString kNotLive = QStringLiteral("This session isn't live right now.");

float decibels(float peak) { return peak > 0 ? 20.0f * std::log10(peak) : kFloorDb; }

// The hold falls by a fixed step and jumps up to any higher peak.
float held(float hold, float raw) { return raw <= hold - kHoldFall ? hold - kHoldFall : raw; }

float level(float db) { return std::clamp((db + kLevelRangeDb) / kLevelRangeDb, 0.0f, 1.0f); }

QList<float> pushed(QList<float> row, float v) {
  row.prepend(v);
  row.removeLast();
  return row;
}

}  // namespace

void Session::tick() {
  // Dropouts: counted once per tick that saw the count change, and only while
  // the transport plays, the listener listens and no switch has just happened.
  const int64_t drops = player_->dropouts.load();
  if (drops != lastDrops) {
    lastDrops = int(drops);
    const double now = Clock::now();
    if (songPlaying_ && !paused_ && now > quietUntil) dropTimes.append(now);
    dropTimes.removeIf([now](double t) { return now - t > kDropWindow; });
  }
  {
    const double now = Clock::now();
    const auto recent = std::count_if(dropTimes.cbegin(), dropTimes.cend(),
                                      [now](double t) { return now - t < kDropWindow; });
    setUnstable(state_.kind == State::live && recent >= kUnstableDrops);
  }

  if (state_.kind == State::connecting && everLive_ && !statusName_.isEmpty() &&
      Clock::now() - lastLookup > kRelookupEvery) {
    lookupStatus();
  }

  // The watchdog never ends a session that an admission gate holds.
  const double ref = dropAt ? std::max(lastAudio.load(), *dropAt) : lastAudio.load();
  if (state_.kind != State::live && !gate_ &&
      Clock::now() - ref >= (everLive_ ? kWatchdogLive : kWatchdogNever)) {
    const bool wasLive = everLive_;
    leave();
    setState(State::failed(wasLive ? kStreamEnded : kNotLive));
    return;
  }

  player_->ensureRunning();

  if (latency_ == 0) {
    // The player's steady-state buffer target.
    const double est = double(player_->penalty.load()) / player_->rate.load() + player_->baseTarget.load() +
                       Player::extra;
    setAutoPick(est < kAutoLow      ? QStringLiteral("Low")
                : est < kAutoMedium ? QStringLiteral("Medium")
                                    : QStringLiteral("High"));
  }

  const Player::Status s = player_->status();

  if (s.receiving) {
    const double ms = (s.buffered + kDelayExtra) * 1000.0;
    // A buffer the player cannot measure keeps the last delay shown.
    if (std::isfinite(ms) && ms >= 0 && ms <= double(std::numeric_limits<int>::max())) setDelayMs(int(ms));
  }

  holdL = held(holdL, decibels(s.peakL));
  holdR = held(holdR, decibels(s.peakR));
  setDbL(holdL);
  setDbR(holdR);
  setLevelL(level(holdL));
  setLevelR(level(holdR));

  setHistory({pushed(history_.value(0), levelL_), pushed(history_.value(1), levelR_)});

  const double now = Clock::now();
  const float peak = std::max(s.peakL, s.peakR);
  const bool sounding = s.receiving && peak > kAudible;
  if (s.position < kNoPosition && (s.playing || sounding)) ownSec += now - ownTick.value_or(now);
  if (s.position >= kNoPosition) ownSec = 0;
  ownTick = now;
  setSongSec(s.position >= kNoPosition ? s.position : ownSec);
  setSongPlaying(s.playing);

  if (paused_) return;
  if (sounding) heardAt = now;
  setHearing(now - heardAt < kHearingFor);
}
