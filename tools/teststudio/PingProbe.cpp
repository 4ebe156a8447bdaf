/*
 * Numbers each ping, notes when it left and measures the time until a "ping" message with the same
 * number comes back.
 */
#include "PingProbe.h"

#include "StudioConnection.h"

#include <QJsonObject>

#include <algorithm>

PingProbe::PingProbe(StudioConnection* to, int intervalMs, QObject* parent) : QObject(parent), to_(to) {
  clock_.start();
  connect(to, &StudioConnection::messageReceived, this, [this](StudioConnection*, const StudioConnection::Message& m) {
    if (m.binary || m.type() != QLatin1String("ping")) return;
    const auto it = waiting_.find(m.json().value(QStringLiteral("t")).toInt());
    // A number not waiting, such as a second answer to one ping, changes nothing.
    if (it == waiting_.end()) return;
    worst_ = std::max(worst_, (clock_.nsecsElapsed() - *it) / 1e9);
    waiting_.erase(it);
    ++answered_;
  });
  timer_.setInterval(intervalMs);
  connect(&timer_, &QTimer::timeout, this, &PingProbe::ping);
  timer_.start();
}

void PingProbe::ping() {
  if (!to_) return;
  waiting_.insert(next_, clock_.nsecsElapsed());
  to_->send({{"type", "ping"}, {"t", next_++}});
}

double PingProbe::worst() const {
  double w = worst_;
  // With a worst answer of 0.02 s and a ping waiting for 0.5 s, the result is 0.5.
  for (const qint64 sent : waiting_) w = std::max(w, (clock_.nsecsElapsed() - sent) / 1e9);
  return w;
}
