#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <cmath>

void onMain(QObject* context, std::function<void()> work) {
  QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

void after(QObject* context, double seconds, std::function<void()> work) {
  const int ms = static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
  // singleShot runs on the context's thread; our contexts live on the main thread.
  QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(work));
}
