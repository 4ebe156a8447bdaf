/*
 * Swaps the accessibility interfaces of items under an active cover for hidden, childless ones.
 * The first cover made installs a factory that Qt asks when it needs a new interface; the factory
 * walks up from the item and compares its ancestors with the targets of the covers in a shared
 * list. Qt keeps the interfaces it has made, so a change of target or activity must also delete
 * the present ones, or the factory would not be asked again.
 */
#include "design/AccessibleCover.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QList>
#include <functional>
#include <QQuickWindow>

namespace {

QList<AccessibleCover*>& allCovers()
{
  static QList<AccessibleCover*> all;
  return all;
}

// A covered item as screen readers get it: hidden, nameless, with no children.
class CoveredItem : public QAccessibleObject {
public:
  explicit CoveredItem(QQuickItem* item) : QAccessibleObject(item) {}

  QWindow* window() const override { return item() ? item()->window() : nullptr; }
  QAccessibleInterface* parent() const override
  {
    QQuickItem* up = item() ? item()->parentItem() : nullptr;
    if (!up)
      return nullptr;
    if (up->window() && up == up->window()->contentItem())
      return QAccessible::queryAccessibleInterface(up->window());
    return QAccessible::queryAccessibleInterface(up);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Client; }
  QAccessible::State state() const override
  {
    QAccessible::State s;
    s.invisible = true;
    return s;
  }
  QRect rect() const override { return {}; }

private:
  // The constructor takes a QQuickItem, so the cast holds; object() turns null once the item is
  // destroyed, hence the null checks above.
  QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
};

// Asked before Qt Quick's own factory (the last one installed is asked first).
QAccessibleInterface* coveredFactory(const QString&, QObject* object)
{
  // Returning null passes the object on to the next factory, so uncovered items keep their usual
  // interface.
  auto* item = qobject_cast<QQuickItem*>(object);
  return item && AccessibleCover::covers(item) ? AccessibleCover::hiddenStandIn(item) : nullptr;
}

void forEachItem(QQuickItem* item, const std::function<void(QQuickItem*)>& fn)
{
  fn(item);
  const auto children = item->childItems();
  for (QQuickItem* child : children)
    forEachItem(child, fn);
}

}  // namespace

AccessibleCover::AccessibleCover(QObject* parent) : QObject(parent)
{
  static const bool installed = [] {
    QAccessible::installFactory(coveredFactory);
    return true;
  }();
  Q_UNUSED(installed);
  allCovers().append(this);
}

AccessibleCover::~AccessibleCover()
{
  // Off the list first: covers() must no longer count this cover when interfaces are made anew.
  allCovers().removeAll(this);
  if (active_)
    refresh();
}

void AccessibleCover::setTarget(QQuickItem* target)
{
  if (target_ == target)
    return;
  if (active_)
    refresh();
  target_ = target;
  if (active_)
    refresh();
  emit targetChanged();
}

void AccessibleCover::setActive(bool active)
{
  if (active_ == active)
    return;
  active_ = active;
  refresh();
  emit activeChanged();
}

QAccessibleInterface* AccessibleCover::hiddenStandIn(QQuickItem* item)
{
  return new CoveredItem(item);
}

bool AccessibleCover::isHiddenStandIn(const QAccessibleInterface* iface)
{
  return dynamic_cast<const CoveredItem*>(iface) != nullptr;
}

bool AccessibleCover::covers(const QQuickItem* item)
{
  bool covered = false;
  // The walk goes on to the root even after a match, because an overlay higher up overrules it: an
  // item in a popup stays readable even if the target lies inside that popup.
  for (const QQuickItem* up = item; up; up = up->parentItem()) {
    if (up->inherits("QQuickOverlay"))
      return false;
    for (const AccessibleCover* c : allCovers())
      covered = covered || (c->active_ && c->target_ == up);
  }
  return covered;
}

void AccessibleCover::refresh()
{
  if (!target_)
    return;
  forEachItem(target_, [](QQuickItem* item) {
    // Deleting by id also drops Qt's cached entry, so the next query reaches coveredFactory().
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  });
  QAccessibleEvent changed(target_, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&changed);
}
