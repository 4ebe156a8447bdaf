#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class MprisRoot;
class MprisPlayer;

// What the desktop shows of the sound that plays, and the play, pause and toggle
// commands it sends back: one per process, published as an MPRIS2 player
// ("org.mpris.MediaPlayer2.corvintale", object /org/mpris/MediaPlayer2) on the
// session bus. It goes on the bus at the first information or command target, not
// before, so a desktop never lists a player with nothing behind it. Without a bus
// it keeps the information and does nothing else. Main thread only.
class NowPlaying final : public QObject {
  Q_OBJECT
public:
  struct Info {
    QString title;
    QString artist;
    bool liveStream = false;
    double playbackRate = 1;  // 0 paused, 1 playing
    QImage artwork;           // none: no picture
    bool operator==(const Info&) const = default;
  };
  // Answers a command; false when it could not be carried out.
  using Command = std::function<bool()>;
  enum class CommandKind { pause, play, toggle };

  static NowPlaying& shared();

  // A publisher on `bus` (tests use their own connection name).
  explicit NowPlaying(const QDBusConnection& bus, QObject* parent = nullptr);
  ~NowPlaying() override;

  const std::optional<Info>& info() const { return info_; }
  void set(const Info& info);
  void clear();

  // Every target of a kind runs, in the order added, for each command of that kind.
  void addTarget(CommandKind kind, Command target);
  bool enabled(CommandKind kind) const;
  // Runs the targets of `kind`; true when each succeeded (and there was one).
  bool perform(CommandKind kind);

  // The bus name owned, "" when not on a bus.
  QString busName() const { return busName_; }
  // The artwork as a file URL for the desktop, "" without one.
  QString artUrl() const { return artUrl_; }

private:
  void publish();
  void writeArtwork();
  void propertiesChanged(const QStringList& names);

  QDBusConnection bus_;
  std::optional<Info> info_;
  std::vector<Command> targets_[3];
  QString busName_;
  bool published_ = false;
  QString artUrl_;
  qint64 artKey_ = 0;
  MprisRoot* root_ = nullptr;
  MprisPlayer* player_ = nullptr;
};
