#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The session clock's reading, from the program's clock (platform/Clock.h), so that
// tests that stop time also stop the clock on screen.
class ListenClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;

  // The time since `start` (seconds since 1970), "m:ss" below an hour, "h:mm:ss"
  // from then on; a start in the future reads 0:00.
  Q_INVOKABLE QString elapsedSince(double start) const;
};
