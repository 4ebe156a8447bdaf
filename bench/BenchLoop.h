#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// The benches' event loop: they run the app's objects on the main thread and
// turn its loop themselves while they wait.
inline void runFor(double seconds) {
  QElapsedTimer t;
  t.start();
  while (t.nsecsElapsed() < qint64(seconds * 1e9)) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Turns the loop until `done()`; false when `seconds` passed first.
template <class F>
bool runUntil(F done, double seconds) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.nsecsElapsed() > qint64(seconds * 1e9)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}
