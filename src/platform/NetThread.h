#pragma once

#include <QObject>
#include <functional>

class QNetworkAccessManager;
class QThread;

// The one "net" thread of the process: it owns the QNetworkAccessManager and every
// WebSocket, and runs their completions one at a time, in order. It starts on first
// use and stops when the application object is destroyed.
class NetThread {
public:
  static QThread* thread();

  // An object living on the net thread: the context for posted work and timers.
  static QObject* context();

  // Runs `work` on the net thread after everything posted before it.
  static void post(std::function<void()> work);

  static bool isCurrent();

  // Waits until the work running or posted on the net thread has finished. An
  // owner that is going away calls it after dropping the token its callbacks
  // hold, so no callback is still using it. Not from the net thread itself.
  static void sync();

  // The shared access manager. Net thread only.
  static QNetworkAccessManager& network();
};
