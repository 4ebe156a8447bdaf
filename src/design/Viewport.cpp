/*
 * Brings a control that takes the focus into view and keeps screen readers' objects in step with
 * what shows. The accessibility factory records in made_ the `hides` answer each object was built
 * under; `update` drops the objects whose answer has changed, and the next query builds them again
 * through the factory. Scrolling and resizing queue that update, while a focus-in event scrolls
 * and updates at once. `hides` asks every live Viewport through one shared list, which the
 * constructor and destructor maintain.
 */
#include "design/Viewport.h"

#include "design/AccessibleCover.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTimer>

namespace {

QList<Viewport*>& allViewports()
{
  static QList<Viewport*> all;
  return all;
}

// Room kept around a revealed control: its focus ring stands 6 outside it.
constexpr qreal kRevealMargin = 8;

// Asked before Qt Quick's own factory (the last one installed is asked first).
QAccessibleInterface* outsideFactory(const QString&, QObject* object)
{
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item)
    return nullptr;
  // The same answer is recorded and acted on, so `update` can later tell whether it still holds.
  // Returning null passes the item on to the next factory.
  const bool hidden = Viewport::hides(item);
  Viewport::made(item, hidden);
  return hidden ? AccessibleCover::hiddenStandIn(item) : nullptr;
}

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
  for (const QQuickItem* up = item; up; up = up->parentItem())
    if (up == ancestor)
      return true;
  return false;
}

}  // namespace

Viewport::Viewport(QObject* parent) : QObject(parent)
{
  // Installed once for the process, however many viewports are made; the factory reaches them all
  // through the list.
  static const bool installed = [] {
    QAccessible::installFactory(outsideFactory);
    return true;
  }();
  Q_UNUSED(installed);
  allViewports().append(this);
  // The focus is announced as the focused item takes its focus-in event: the view
  // must follow before that.
  QCoreApplication::instance()->installEventFilter(this);
}

Viewport::~Viewport()
{
  allViewports().removeAll(this);
}

void Viewport::setFlickable(QQuickItem* flickable)
{
  if (flickable_ == flickable)
    return;
  for (const auto& c : std::as_const(watches_))
    disconnect(c);
  watches_.clear();
  flickable_ = flickable;
  if (flickable_) {
    // Connected by name because QQuickItem itself declares no contentX, contentY or contentHeight
    // signal.
    for (const char* signal : {SIGNAL(contentXChanged()), SIGNAL(contentYChanged()), SIGNAL(widthChanged()),
                               SIGNAL(heightChanged()), SIGNAL(contentHeightChanged())})
      watches_ << connect(flickable_, signal, this, SLOT(scheduleUpdate()));
  }
  scheduleUpdate();
  emit flickableChanged();
}

QQuickItem* Viewport::content() const
{
  return flickable_ ? flickable_->property("contentItem").value<QQuickItem*>() : nullptr;
}

bool Viewport::hides(const QQuickItem* item)
{
  // With one list inside another, being out of view in either is enough to hide the item.
  for (const Viewport* v : allViewports())
    if (v->outside(item))
      return true;
  return false;
}

void Viewport::made(QQuickItem* item, bool hidden)
{
  // Each viewport around the item keeps its own record, so scrolling an outer or an inner list
  // finds it.
  for (Viewport* v : allViewports()) {
    QQuickItem* inner = v->content();
    if (inner && item != inner && isInside(item, inner))
      v->made_.insert(item, {item, hidden});
  }
}

bool Viewport::outside(const QQuickItem* item) const
{
  QQuickItem* inner = content();
  if (!inner || !flickable_->isVisible() || item == inner || !isInside(item, inner))
    return false;
  // An item without a size of its own (a holder of other items) is judged by its
  // children; the focused control is always offered.
  const QRectF own = item->boundingRect();
  if (own.isEmpty() || item->hasActiveFocus())
    return false;
  // Children count too, so an item stays offered while a child that sticks out of it is still in
  // view.
  const QRectF shown = item->mapRectToItem(flickable_, own | const_cast<QQuickItem*>(item)->childrenRect());
  return !shown.intersects(flickable_->boundingRect());
}

bool Viewport::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::FocusIn) {
    auto* item = qobject_cast<QQuickItem*>(watched);
    QQuickItem* inner = content();
    if (item && inner && item != inner && isInside(item, inner)) {
      reveal(item);
      update();
    }
  }
  // Never consumes the event: the filter sits on the application and sees every object's events.
  return false;
}

void Viewport::reveal(QQuickItem* item)
{
  QQuickItem* inner = content();
  const QRectF r = item->mapRectToItem(inner, item->boundingRect())
                       .adjusted(-kRevealMargin, -kRevealMargin, kRevealMargin, kRevealMargin);
  // Moves one axis as little as possible. In a view 100 high at contentY 0, a control from 150 to
  // 180 becomes 142 to 188 with its margin, so contentY goes to 88. A range larger than the view
  // is aligned to its start.
  auto follow = [&](const char* pos, const char* origin, const char* size, qreal start, qreal end,
                    qreal viewSize) {
    const qreal now = flickable_->property(pos).toReal();
    qreal to = now;
    if (end - start > viewSize || start < now)
      to = start;
    else if (end > now + viewSize)
      to = end - viewSize;
    // The origin need not be 0, so the limits are counted from it; content smaller than the view
    // leaves only the origin.
    const qreal first = flickable_->property(origin).toReal();
    const qreal last = first + qMax<qreal>(0, flickable_->property(size).toReal() - viewSize);
    to = qBound(first, to, last);
    // The 1 is added because qFuzzyCompare is unreliable when a value is 0.
    if (!qFuzzyCompare(to + 1, now + 1))
      flickable_->setProperty(pos, to);
  };
  follow("contentY", "originY", "contentHeight", r.top(), r.bottom(), flickable_->height());
  follow("contentX", "originX", "contentWidth", r.left(), r.right(), flickable_->width());
}

void Viewport::scheduleUpdate()
{
  if (updateScheduled_ || made_.isEmpty())
    return;
  updateScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so a change made during the update can queue another.
    updateScheduled_ = false;
    update();
  });
}

void Viewport::update()
{
  // Only the objects already made can be out of date; the others are made under
  // the rule that holds when they are asked for.
  QList<QQuickItem*> stale;
  for (auto it = made_.begin(); it != made_.end();) {
    QQuickItem* item = it->first;
    // A covered item is left alone but keeps its entry, so it is compared again next time.
    if (item && hides(item) != it->second && !AccessibleCover::covers(item))
      stale << item;
    if (!item || stale.contains(item))
      it = made_.erase(it);
    else
      ++it;
  }
  // Kept apart from the loop above: a query can run the factory, which inserts into made_ and
  // would upset its iterator.
  for (QQuickItem* item : std::as_const(stale))
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  if (!stale.isEmpty() && flickable_) {
    QAccessibleEvent reorder(flickable_.data(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
}
