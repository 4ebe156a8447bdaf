#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class QAccessibleInterface;

// The visible part of a scrolling column or list, for the keyboard and for screen
// readers: a control inside `flickable` that takes the focus is scrolled wholly
// into view (its focus ring too) before the focus is announced, and what lies
// wholly outside the view is offered to screen readers as a hidden item without
// children, so a review or a click by a screen reader never lands on a control
// that is not there to see.
class Viewport : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
  explicit Viewport(QObject* parent = nullptr);
  ~Viewport() override;

  QQuickItem* flickable() const { return flickable_; }
  void setFlickable(QQuickItem* flickable);

  // Whether some viewport hides `item` from screen readers now.
  static bool hides(const QQuickItem* item);
  // Notes that `item`'s accessibility object is being made now, under the rule
  // that holds now (`hidden`).
  static void made(QQuickItem* item, bool hidden);

signals:
  void flickableChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
  // Asks for one `update` once the current changes are done.
  void scheduleUpdate();

private:
  QQuickItem* content() const;
  bool outside(const QQuickItem* item) const;
  // Scrolls so that `item`, a descendant of the content, shows whole.
  void reveal(QQuickItem* item);
  // Drops the accessibility objects whose rule changed, so that the next look at
  // each is made under the rule that holds now.
  void update();

  QPointer<QQuickItem> flickable_;
  // The items inside whose accessibility objects were made, and whether hidden.
  QHash<QQuickItem*, std::pair<QPointer<QQuickItem>, bool>> made_;
  QList<QMetaObject::Connection> watches_;
  bool updateScheduled_ = false;
};
