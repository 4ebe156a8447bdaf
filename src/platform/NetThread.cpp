#include "platform/NetThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QThread>
#include <atomic>
#include <mutex>

namespace {

struct Net {
  QThread* thread = nullptr;
  QObject* context = nullptr;
  QNetworkAccessManager* network = nullptr;  // made on the net thread at first use
  // Set once the thread has stopped at application exit: the context is gone then,
  // and work posted later (a socket dropped by an object that outlives the app) is
  // dropped with it.
  std::atomic<bool> stopped{false};
};

Net& net() {
  static Net n;
  static std::once_flag started;
  std::call_once(started, [] {
    n.thread = new QThread;
    n.thread->setObjectName(QStringLiteral("net"));
    n.context = new QObject;
    n.context->moveToThread(n.thread);
    // Deferred deletes still run after finished(): the context and the access
    // manager (its child) are destroyed on their own thread.
    QObject::connect(n.thread, &QThread::finished, n.context, &QObject::deleteLater);
    n.thread->start();
    // A running QThread must not be destroyed; stop it before the application goes.
    qAddPostRoutine([] {
      n.thread->quit();
      n.thread->wait();
      n.stopped = true;
    });
  });
  return n;
}

}  // namespace

QThread* NetThread::thread() { return net().thread; }

QObject* NetThread::context() { return net().context; }

void NetThread::post(std::function<void()> work) {
  if (net().stopped) return;
  QMetaObject::invokeMethod(net().context, std::move(work), Qt::QueuedConnection);
}

bool NetThread::isCurrent() { return QThread::currentThread() == net().thread; }

void NetThread::sync() {
  // A stopped thread runs nothing any more (and would never answer).
  if (isCurrent() || !net().thread->isRunning()) return;
  QMetaObject::invokeMethod(net().context, [] {}, Qt::BlockingQueuedConnection);
}

QNetworkAccessManager& NetThread::network() {
  Q_ASSERT(isCurrent());
  Net& n = net();
  if (!n.network) n.network = new QNetworkAccessManager(n.context);
  return *n.network;
}
