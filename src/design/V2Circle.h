#pragma once

#include "design/V2BarState.h"
#include "design/V2CircleFrame.h"
#include "design/V2CircleRenderer.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <array>
#include <optional>

class Session;

// The large round level display of both screens, with the play/pause button over
// it (not on the join screen's idle display). It reads the session on every frame of
// its own timeline (60 frames a second while live, 30 otherwise) and, while live,
// the player's spectrum; it draws on the main thread into an image that the scene
// graph shows.
class V2Circle : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY sessionChanged)
  Q_PROPERTY(bool idle READ idle WRITE setIdle NOTIFY idleChanged)
  // A text in place of the pill's state word; undefined (the default) for none.
  Q_PROPERTY(QVariant pill READ pillValue WRITE setPillValue NOTIFY pillChanged)
  // For the button: its unit (min(width, height) / 364), and the session's state.
  Q_PROPERTY(double unit READ unit NOTIFY unitChanged)
  Q_PROPERTY(bool sessionLive READ sessionLive NOTIFY sessionStateChanged)
  Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
  // What the display shows in words (the session clock, or its pill's word), for
  // a screen reader: the drawing itself has no text to read.
  Q_PROPERTY(QString spoken READ spoken NOTIFY spokenChanged)

public:
  static constexpr double kLiveInterval = 1.0 / 60;  // seconds: the fastest frames while live
  static constexpr double kIdleInterval = 1.0 / 30;  // otherwise
  // Frame times count from 2001-01-01 00:00 UTC, this many seconds after 1970.
  static constexpr double kReferenceEpoch = 978307200;

  explicit V2Circle(QQuickItem* parent = nullptr);

  QObject* sessionObject() const;
  void setSession(QObject* session);
  bool idle() const { return idle_; }
  void setIdle(bool idle);
  QVariant pillValue() const;
  void setPillValue(const QVariant& pill);
  double unit() const;
  bool sessionLive() const;
  bool paused() const;
  QString spoken() const { return spoken_; }

  // The play/pause button's action: the toggled value is assigned, so its side
  // effects pause or resume the stream.
  Q_INVOKABLE void togglePaused();

  // What a frame shows, from the session's state (without size, time or spectrum).
  static V2CircleFrame frameFor(const Session* session, bool idle, const std::optional<QString>& pill);

  // Draws one frame at time `t` (seconds since the reference epoch) now; the
  // timeline calls it on every tick.
  void drawFrame(double t);
  const QImage& canvas() const { return canvases_[current_]; }
  int frameInterval() const { return timer_.interval(); }

signals:
  void sessionChanged();
  void idleChanged();
  void pillChanged();
  void unitChanged();
  void sessionStateChanged();
  void pausedChanged();
  void spokenChanged();

protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
  void tick();
  bool inSight() const; // some of it within the window and every clipping parent
  void updateInterval();
  void createButton();

  QPointer<Session> session_;
  bool idle_ = false;
  std::optional<QString> pill_;
  V2BarState mem_;
  V2CircleRenderer renderer_;
  // Drawn in turn: the scene's texture may still share the last one, and drawing
  // into a shared image would first copy it.
  std::array<QImage, 2> canvases_;
  int current_ = 0;
  QString spoken_;
  bool canvasChanged_ = false;
  QTimer timer_;
  QMetaObject::Connection stateConnection_, pausedConnection_;
};
