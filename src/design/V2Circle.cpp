/*
 * Draws the level display on a timer and hands each finished image to the scene graph. A tick that
 * finds the item in view gathers the session's values into a frame, lets the renderer paint it
 * into one of two canvases and asks for an update, on which updatePaintNode() passes that canvas
 * on. The session's state and the idle flag set the timer's pace, so whatever changes either of
 * them must also call updateInterval().
 */
#include "design/V2Circle.h"

#include "design/FormatDuration.h"

#include "design/CanvasNode.h"

#include "media/Player.h"
#include "platform/Clock.h"
#include "session/Session.h"

#include <QMetaProperty>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cmath>

namespace {
constexpr auto kButtonUrl = "qrc:/qt/qml/Corvintale/Design/V2PlayPause.qml";
// Rounded up: 1/60 s is 16.67 ms and becomes 17.
int intervalMs(double seconds) { return int(std::ceil(seconds * 1000)); } // never faster than asked
} // namespace

V2Circle::V2Circle(QQuickItem* parent) : QQuickItem(parent)
{
  setFlag(ItemHasContents);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &V2Circle::tick);
  updateInterval();
  timer_.start();
}

QObject* V2Circle::sessionObject() const { return session_.data(); }

void V2Circle::setSession(QObject* object)
{
  // Null or an object of another type both end up as no session.
  auto* session = qobject_cast<Session*>(object);
  if (session == session_)
    return;
  // Without this the previous session would go on emitting through this item.
  disconnect(stateConnection_);
  disconnect(pausedConnection_);
  session_ = session;
  if (session_) {
    stateConnection_ = connect(session_, &Session::stateChanged, this, [this] {
      emit sessionStateChanged();
      updateInterval();
    });
    pausedConnection_ = connect(session_, &Session::pausedChanged, this, &V2Circle::pausedChanged);
  }
  emit sessionChanged();
  emit sessionStateChanged();
  emit pausedChanged();
  updateInterval();
}

void V2Circle::setIdle(bool idle)
{
  if (idle == idle_)
    return;
  idle_ = idle;
  emit idleChanged();
  updateInterval();
}

QVariant V2Circle::pillValue() const { return pill_ ? QVariant(*pill_) : QVariant(); }

void V2Circle::setPillValue(const QVariant& pill)
{
  std::optional<QString> next;
  // An invalid or null value takes the pill away; other values become its text.
  if (pill.isValid() && !pill.isNull())
    next = pill.toString();
  if (next == pill_)
    return;
  pill_ = next;
  emit pillChanged();
}

double V2Circle::unit() const { return std::min(width(), height()) / v2circle::kDesignSize; }

bool V2Circle::sessionLive() const { return session_ && session_->state().kind == SessionState::live; }

bool V2Circle::paused() const { return session_ && session_->paused(); }

void V2Circle::togglePaused()
{
  if (!session_)
    return;
  // Assigned through the property, as a view assigns it, so its side effects run.
  const QMetaProperty paused = session_->metaObject()->property(session_->metaObject()->indexOfProperty("paused"));
  // If the property were not found, the write on the invalid QMetaProperty would return false and
  // end in the warning too.
  if (!paused.write(session_, !session_->paused()))
    qWarning("V2Circle: the session's \"paused\" property cannot be assigned");
}

// Idle wins over a live session, leaving levels and decibels at their defaults, and a pill wins
// over both the label and the clock. A live session not yet started reads STANDBY; once it has
// started and has audio, the clock is on. Size, scale, time and spectrum are left to drawFrame().
V2CircleFrame V2Circle::frameFor(const Session* s, bool idle, const std::optional<QString>& pill)
{
  V2CircleFrame f;
  const auto kind = s ? s->state().kind : SessionState::idle;
  f.idle = idle;
  f.isLive = !idle && kind == SessionState::live;
  if (f.isLive) {
    f.levels = {s->levelL(), s->levelR()};
    f.decibels = {s->dbL(), s->dbR()};
  }
  if (pill)
    f.label = *pill;
  else if (f.isLive)
    f.label = s->started() ? QStringLiteral("LIVE") : QStringLiteral("STANDBY");
  else
    f.label = kind == SessionState::offline ? QStringLiteral("OFF") : QStringLiteral("\u2026");
  f.clock = f.isLive && s->gotAudio() && s->started() && !pill;
  f.songSec = s ? s->songSec() : 0;
  return f;
}

void V2Circle::drawFrame(double t)
{
  const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
  if (pixels.isEmpty())
    return;
  V2CircleFrame f = frameFor(session_, idle_, pill_);
  f.size = size();
  f.deviceScale = dpr;
  f.t = t;
  // isLive is set only with a session, so the pointer needs no test here.
  if (f.isLive)
    f.spectrum = session_->player().spectrum();
  // The clock's text changes once per whole second, so frames in between emit nothing: 75.2 and
  // 75.9 both give 1:15.
  if (const QString words = f.clock ? formatDuration(f.songSec) : f.label; words != spoken_) {
    spoken_ = words;
    emit spokenChanged();
  }
  // QImage shares its pixels, so the last canvas may still be held by its texture; painting into
  // the other one avoids a forced copy.
  current_ = 1 - current_;
  QImage& canvas = canvases_[current_];
  if (canvas.size() != pixels)
    canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(dpr);
  // A reused canvas still holds an older frame.
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  renderer_.draw(p, f, mem_);
  p.end();
  canvasChanged_ = true;
  update();
}

void V2Circle::tick()
{
  // Nothing to show while hidden, while the window is minimised or unmapped, or
  // while scrolled out of sight: a frame would be work for no one.
  if (window() && window()->isExposed() && isVisible() && inSight())
    drawFrame(Clock::now() - kReferenceEpoch);
}

bool V2Circle::inSight() const
{
  // Needs a window, which tick() tests first. The visible part shrinks with each clipping
  // ancestor: an item at 0 to 100 down the scene, inside a clip spanning 120 to 400, leaves
  // nothing.
  QRectF shown = mapRectToScene(boundingRect()) & QRectF(QPointF(0, 0), window()->size());
  for (const QQuickItem* up = parentItem(); up && !shown.isEmpty(); up = up->parentItem())
    if (up->clip())
      shown &= up->mapRectToScene(up->clipRect());
  return !shown.isEmpty();
}

void V2Circle::updateInterval()
{
  const bool live = !idle_ && sessionLive();
  timer_.setInterval(intervalMs(live ? kLiveInterval : kIdleInterval));
}

void V2Circle::componentComplete()
{
  QQuickItem::componentComplete();
  createButton();
}

void V2Circle::createButton()
{
  QQmlEngine* engine = qmlEngine(this);
  if (!engine)
    return;
  QQmlComponent component(engine, QUrl(QString::fromLatin1(kButtonUrl)));
  // The circle is passed as an initial property, so the button's bindings have it from the start.
  QObject* button = component.createWithInitialProperties({{QStringLiteral("circle"), QVariant::fromValue(this)}},
                                                          qmlContext(this));
  if (auto* item = qobject_cast<QQuickItem*>(button)) {
    // The first parent owns the button and deletes it with this item; the second places it in the
    // visual tree.
    item->setParent(this);
    item->setParentItem(this);
  } else {
    qWarning() << "V2Circle: play/pause button:" << component.errorString();
    delete button;
  }
}

void V2Circle::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size())
    emit unitChanged();
}

QSGNode* V2Circle::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
  // Qt Quick holds the main thread while this runs, so the canvas and its flag need no lock.
  return canvasNode(window(), old, canvases_[current_], canvasChanged_);
}
