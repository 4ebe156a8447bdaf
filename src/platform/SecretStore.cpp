/*
 * Answers reads from a map in memory when it can and otherwise from QtKeychain jobs run on the
 * "secrets" thread. write() and remove() change the map first and then post a job; read() races
 * the store's answer against a timer, and the first to arrive is delivered. ask() builds each job
 * and puts an answered read into the map unless the key is already there, so an answer too late
 * for its own read still serves the next.
 */
#include "platform/SecretStore.h"

#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>
#include <mutex>

namespace {

// The "secrets" thread: made on first use, stopped before the application goes.
QObject* keychainContext() {
  static QThread* thread = nullptr;
  static QObject* context = nullptr;
  static std::once_flag started;
  std::call_once(started, [] {
    thread = new QThread;
    thread->setObjectName(QStringLiteral("secrets"));
    context = new QObject;
    context->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater);
    thread->start();
    // Runs as the application object is destroyed; wait() holds that up until the thread has
    // ended, and `context` is deleted as the thread finishes.
    qAddPostRoutine([] {
      thread->quit();
      thread->wait();
    });
  });
  return context;
}

// One read's answer, delivered once: by the store or by the end of the wait,
// whichever comes first. Main thread only.
struct Reading {
  QPointer<QObject> context;
  SecretStore::Answer done;
  bool finished = false;

  void deliver(const std::optional<QString>& value) {
    if (finished || !context) return;
    finished = true;
    done(value);
  }
};

}  // namespace

SecretStore::SecretStore(const QString& service, std::chrono::milliseconds answerWait)
    : service(service), answerWait(answerWait) {}

void SecretStore::ask(Op op, const QString& key, const QString& value, Reply reply) {
  const QString svc = service;
  // The job holds `known` and copies, never `this`, so the SecretStore may be destroyed while it
  // runs.
  QMetaObject::invokeMethod(keychainContext(), [k = known, op, key, value, svc, reply = std::move(reply)] {
    QKeychain::Job* job = nullptr;
    if (op == Op::read) {
      job = new QKeychain::ReadPasswordJob(svc);
    } else if (op == Op::write) {
      auto* w = new QKeychain::WritePasswordJob(svc);
      w->setTextData(value);
      job = w;
    } else {
      job = new QKeychain::DeletePasswordJob(svc);
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never the clear settings file
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [k, op, key, reply](QKeychain::Job* j) {
      // A missing entry is an answer too: the absence is remembered, and later reads of the key
      // are served from memory.
      const bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
      std::optional<QString> found;
      if (op == Op::read && j->error() == QKeychain::NoError)
        found = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
      {
        std::lock_guard g(k->lock);
        k->answered = ok;
        // A write or removal made while the read was on its way is newer.
        if (op == Op::read && ok && !k->memory.contains(key)) k->memory.insert(key, found);
      }
      if (reply) reply(found);
    });
    job->start();
  }, Qt::QueuedConnection);
}

void SecretStore::read(const QString& key, QObject* context, Answer done) {
  auto reading = std::make_shared<Reading>(Reading{context, std::move(done)});
  QObject* app = QCoreApplication::instance();
  {
    std::lock_guard g(known->lock);
    const auto it = known->memory.constFind(key);
    // An entry may hold nullopt, a known absence, which is delivered just like a value.
    if (it != known->memory.constEnd()) {
      onMain(app, [reading, value = *it] { reading->deliver(value); });
      return;
    }
  }
  QTimer::singleShot(answerWait, context, [reading] { reading->deliver(std::nullopt); });
  ask(Op::read, key, {}, [reading, app](const std::optional<QString>& value) {
    onMain(app, [reading, value] { reading->deliver(value); });
  });
}

void SecretStore::write(const QString& key, const QString& value) {
  {
    // Memory comes first, so a read straight after sees the new value, and it stays there even if
    // the job fails.
    std::lock_guard g(known->lock);
    known->memory.insert(key, value);
  }
  ask(Op::write, key, value);
}

void SecretStore::remove(const QString& key) {
  {
    std::lock_guard g(known->lock);
    // Kept as an empty entry, not erased: without it, a read already on its way could put the old
    // value back into memory.
    known->memory.insert(key, std::nullopt);
  }
  ask(Op::remove, key, {});
}

bool SecretStore::backed() const {
  std::lock_guard g(known->lock);
  return known->answered;
}

bool SecretStore::knows(const QString& key) const {
  std::lock_guard g(known->lock);
  return known->memory.contains(key);
}
