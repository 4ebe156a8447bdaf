#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells screen readers that an item has just shown with a new name: they speak a
// notification as it shows. Qt Quick says so only for items that turn visible.
class AccessibleNews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;
  Q_INVOKABLE void shown(QQuickItem* item);
};
