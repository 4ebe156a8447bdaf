/*
 * Turns D-Bus property reads and method calls into calls on NowPlaying and keeps no playback state
 * of its own. NowPlaying also reads the player's properties by name to fill its change signal, so
 * a signal and a direct read go through the same getters.
 */
#include "platform/MprisAdaptors.h"

#include "platform/NowPlaying.h"

#include <QCoreApplication>
#include <QDBusObjectPath>

namespace {
// Names the one item that plays; "/org/mpris/MediaPlayer2/TrackList/NoTrack" would
// mean nothing plays.
const QString kTrackId = QStringLiteral("/org/corvintale/live");
const QString kDesktopEntry = QStringLiteral("corvintale");  // corvintale.desktop
}  // namespace

MprisRoot::MprisRoot(NowPlaying* owner) : QDBusAbstractAdaptor(owner) {}

QString MprisRoot::identity() const {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? kDesktopEntry : name;
}

QString MprisRoot::desktopEntry() const { return kDesktopEntry; }

MprisPlayer::MprisPlayer(NowPlaying* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

QString MprisPlayer::playbackStatus() const {
  const auto& info = owner_->info();
  // These cases must match statusOf() in NowPlaying.cpp, which decides whether a status change is
  // announced.
  if (!info) return QStringLiteral("Stopped");
  return info->playbackRate > 0 ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisPlayer::metadata() const {
  const auto& info = owner_->info();
  if (!info) return {};
  QVariantMap m;
  // MPRIS types the track id as an object path, so a plain string would reach clients with the
  // wrong D-Bus type.
  m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kTrackId)));
  m.insert(QStringLiteral("xesam:title"), info->title);
  // A list even for one name, since xesam:artist is an array of strings.
  m.insert(QStringLiteral("xesam:artist"), QStringList{info->artist});
  if (!owner_->artUrl().isEmpty()) m.insert(QStringLiteral("mpris:artUrl"), owner_->artUrl());
  return m;  // a live stream has no "mpris:length"
}

// True once a play target has been added; NowPlaying announces that change from addTarget().
bool MprisPlayer::canPlay() const { return owner_->enabled(NowPlaying::CommandKind::play); }
bool MprisPlayer::canPause() const { return owner_->enabled(NowPlaying::CommandKind::pause); }

void MprisPlayer::Play() { owner_->perform(NowPlaying::CommandKind::play); }
void MprisPlayer::Pause() { owner_->perform(NowPlaying::CommandKind::pause); }
// Runs the targets added for toggle, not those of play or pause.
void MprisPlayer::PlayPause() { owner_->perform(NowPlaying::CommandKind::toggle); }
void MprisPlayer::Stop() { owner_->perform(NowPlaying::CommandKind::pause); }
