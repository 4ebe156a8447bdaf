#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantMap>

class NowPlaying;

// The two MPRIS2 interfaces over NowPlaying: what a desktop's media controls and
// `playerctl` read and call. Properties are read on the bus's dispatch, on the main
// thread; every value comes from NowPlaying at the moment it is read.

// org.mpris.MediaPlayer2: who the player is. It cannot quit or raise the app.
class MprisRoot final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ canQuit)
  Q_PROPERTY(bool CanRaise READ canRaise)
  Q_PROPERTY(bool HasTrackList READ hasTrackList)
  Q_PROPERTY(QString Identity READ identity)
  Q_PROPERTY(QString DesktopEntry READ desktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ none)
  Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
  explicit MprisRoot(NowPlaying* owner);
  bool canQuit() const { return false; }
  bool canRaise() const { return false; }
  bool hasTrackList() const { return false; }
  QString identity() const;
  QString desktopEntry() const;
  QStringList none() const { return {}; }
public slots:
  // Required by the interface; with CanRaise and CanQuit false they do nothing.
  void Raise() {}
  void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the playback state, the metadata and the
// commands. A live stream: no length, no seeking, no next or previous.
class MprisPlayer final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
  Q_PROPERTY(QVariantMap Metadata READ metadata)
  Q_PROPERTY(double Rate READ one)
  Q_PROPERTY(double MinimumRate READ one)
  Q_PROPERTY(double MaximumRate READ one)
  Q_PROPERTY(double Volume READ one)
  Q_PROPERTY(qlonglong Position READ position)
  Q_PROPERTY(bool CanGoNext READ no)
  Q_PROPERTY(bool CanGoPrevious READ no)
  Q_PROPERTY(bool CanSeek READ no)
  Q_PROPERTY(bool CanPlay READ canPlay)
  Q_PROPERTY(bool CanPause READ canPause)
  Q_PROPERTY(bool CanControl READ canControl)
public:
  explicit MprisPlayer(NowPlaying* owner);
  QString playbackStatus() const;
  QVariantMap metadata() const;
  double one() const { return 1.0; }
  qlonglong position() const { return 0; }
  bool no() const { return false; }
  bool canPlay() const;
  bool canPause() const;
  bool canControl() const { return true; }
public slots:
  void Play();
  void Pause();
  void PlayPause();
  // A live stream cannot stop apart from pausing.
  void Stop();

private:
  NowPlaying* owner_;
};
