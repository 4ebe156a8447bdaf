#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QAccessibleInterface;

// Takes what lies under a sheet or an alert out of the accessibility tree, while
// it stays drawn: while `active`, `target` and everything in it is offered to
// screen readers as one hidden item without children. Popups (they stand in the
// window's overlay) are never covered, so an alert can cover the whole window.
class AccessibleCover : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
  explicit AccessibleCover(QObject* parent = nullptr);
  ~AccessibleCover() override;

  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  bool active() const { return active_; }
  void setActive(bool active);

  // Whether an active cover hides `item`.
  static bool covers(const QQuickItem* item);
  // The hidden, childless stand-in offered for an item that is not to be read out,
  // and whether an interface is one.
  static QAccessibleInterface* hiddenStandIn(QQuickItem* item);
  static bool isHiddenStandIn(const QAccessibleInterface* iface);

signals:
  void targetChanged();
  void activeChanged();

private:
  // The accessibility objects made for the target's items before the change go,
  // so that the next look at each is made under the new rule.
  void refresh();

  QPointer<QQuickItem> target_;
  bool active_ = false;
};
