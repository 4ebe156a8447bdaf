#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <future>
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
    qAddPostRoutine([] {
      thread->quit();
      thread->wait();
    });
  });
  return context;
}

}  // namespace

SecretStore::SecretStore(const QString& service) : service(service) {}

SecretStore::~SecretStore() = default;

SecretStore::Answer SecretStore::ask(Op op, const QString& key, const QString& value) {
  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = promise->get_future();
  const QString svc = service;
  QMetaObject::invokeMethod(keychainContext(), [=] {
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
    QObject::connect(job, &QKeychain::Job::finished, [promise, op](QKeychain::Job* j) {
      Answer a;
      a.ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
      if (op == Op::read && j->error() == QKeychain::NoError) {
        a.value = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
      }
      promise->set_value(a);
    });
    job->start();
  }, Qt::QueuedConnection);
  if (answer.wait_for(std::chrono::milliseconds(kAnswerWaitMs)) != std::future_status::ready) return {};
  return answer.get();
}

std::optional<QString> SecretStore::read(const QString& key) {
  {
    std::lock_guard g(lock);
    auto it = memory.constFind(key);
    if (it != memory.constEnd()) return *it;
  }
  const Answer a = ask(Op::read, key);
  std::lock_guard g(lock);
  answered = a.ok;
  // Kept also when the store did not answer, so a hanging store costs one wait
  // per key, not one per connect.
  memory.insert(key, a.value);
  return a.value;
}

void SecretStore::write(const QString& key, const QString& value) {
  {
    std::lock_guard g(lock);
    memory.insert(key, value);
  }
  const Answer a = ask(Op::write, key, value);
  std::lock_guard g(lock);
  answered = a.ok;
}

void SecretStore::remove(const QString& key) {
  {
    std::lock_guard g(lock);
    memory.insert(key, std::nullopt);
  }
  const Answer a = ask(Op::remove, key);
  std::lock_guard g(lock);
  answered = a.ok;
}

bool SecretStore::backed() const {
  std::lock_guard g(lock);
  return answered;
}
