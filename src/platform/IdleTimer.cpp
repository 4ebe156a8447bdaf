#include "platform/IdleTimer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kApp = QStringLiteral("Corvintale");
const QString kReason = QStringLiteral("Listening to a live session");
}  // namespace

IdleTimer& IdleTimer::shared() {
  // Kept for the process; never destroyed, so no bus call runs at static destruction.
  static IdleTimer* const instance = new IdleTimer(QDBusConnection::sessionBus());
  return *instance;
}

IdleTimer::IdleTimer(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

void IdleTimer::setDisabled(bool disabled) {
  wanted_ = disabled;
  if (wanted_ && !cookie_ && !asking_) inhibit();
  if (!wanted_ && cookie_) uninhibit();
  // While an Inhibit call is on its way, its answer settles the change.
}

void IdleTimer::inhibit() {
  if (!bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
  call << kApp << kReason;
  asking_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    asking_ = false;
    const QDBusPendingReply<quint32> reply = *w;
    if (reply.isError()) return;  // no screen saver: nothing to hold
    inhibited(reply.value());
  });
}

void IdleTimer::inhibited(quint32 cookie) {
  cookie_ = cookie;
  if (!wanted_) uninhibit();  // released while the call was on its way
}

void IdleTimer::uninhibit() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
  call << *cookie_;
  cookie_.reset();
  bus_.asyncCall(call);
}
