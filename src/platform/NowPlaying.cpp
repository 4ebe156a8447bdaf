#include "platform/NowPlaying.h"

#include "platform/MprisAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.corvintale");
// The artwork is handed to the desktop as a file; the runtime folder is private to
// the user and emptied at logout. One file per process: a second player (another
// instance on the bus) must not overwrite the first one's picture.
QString artFileName() {
  return QStringLiteral("corvintale-nowplaying-%1.png").arg(QCoreApplication::applicationPid());
}

QString statusOf(const std::optional<NowPlaying::Info>& info) {
  if (!info) return QStringLiteral("Stopped");
  return info->playbackRate > 0 ? QStringLiteral("Playing") : QStringLiteral("Paused");
}
}  // namespace

NowPlaying& NowPlaying::shared() {
  // Made on first use and kept for the process, like the desktop's own centre;
  // never destroyed, so no bus call runs during static destruction.
  static NowPlaying* const instance = new NowPlaying(QDBusConnection::sessionBus());
  return *instance;
}

NowPlaying::NowPlaying(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

NowPlaying::~NowPlaying() {
  if (!published_ || !bus_.isConnected()) return;
  bus_.unregisterObject(kObjectPath);
  if (!busName_.isEmpty()) bus_.unregisterService(busName_);
}

void NowPlaying::publish() {
  if (published_) return;
  published_ = true;
  if (!bus_.isConnected()) return;
  root_ = new MprisRoot(this);
  player_ = new MprisPlayer(this);
  if (!bus_.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) return;
  // A second player of the same user takes the instance name MPRIS2 provides for it.
  for (const QString& name :
       {kBusName, kBusName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())}) {
    if (bus_.registerService(name)) {
      busName_ = name;
      return;
    }
  }
}

void NowPlaying::set(const Info& info) {
  publish();
  const QString statusBefore = statusOf(info_);
  const bool metadataChanged = !info_ || info_->title != info.title || info_->artist != info.artist ||
                               info_->artwork.cacheKey() != info.artwork.cacheKey();
  info_ = info;
  if (metadataChanged) writeArtwork();
  QStringList changed;
  if (statusOf(info_) != statusBefore) changed << QStringLiteral("PlaybackStatus");
  if (metadataChanged) changed << QStringLiteral("Metadata");
  propertiesChanged(changed);
}

void NowPlaying::clear() {
  if (!info_) return;
  info_.reset();
  propertiesChanged({QStringLiteral("PlaybackStatus"), QStringLiteral("Metadata")});
}

void NowPlaying::writeArtwork() {
  const QImage& art = info_->artwork;
  if (art.isNull()) {
    artUrl_.clear();
    artKey_ = 0;
    return;
  }
  if (art.cacheKey() == artKey_ && !artUrl_.isEmpty()) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QSaveFile file(QDir(folder).filePath(artFileName()));
  if (folder.isEmpty() || !file.open(QIODevice::WriteOnly) || !art.save(&file, "PNG") || !file.commit()) {
    artUrl_.clear();  // no picture rather than a broken one
    artKey_ = 0;
    return;
  }
  artKey_ = art.cacheKey();
  artUrl_ = QUrl::fromLocalFile(file.fileName()).toString();
}

void NowPlaying::addTarget(CommandKind kind, Command target) {
  publish();
  const bool was = enabled(kind);
  targets_[int(kind)].push_back(std::move(target));
  if (was) return;
  if (kind == CommandKind::play) propertiesChanged({QStringLiteral("CanPlay")});
  if (kind == CommandKind::pause) propertiesChanged({QStringLiteral("CanPause")});
}

bool NowPlaying::enabled(CommandKind kind) const { return !targets_[int(kind)].empty(); }

bool NowPlaying::perform(CommandKind kind) {
  // A copy: a target may add targets while it runs.
  const std::vector<Command> targets = targets_[int(kind)];
  bool ok = !targets.empty();
  for (const Command& target : targets) ok = target() && ok;
  return ok;
}

void NowPlaying::propertiesChanged(const QStringList& names) {
  if (names.isEmpty() || !player_ || busName_.isEmpty()) return;
  QVariantMap changed;
  for (const QString& name : names) changed.insert(name, player_->property(name.toLatin1().constData()));
  QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}
