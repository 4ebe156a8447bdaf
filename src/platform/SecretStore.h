#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

// Secrets of the listener (access credentials), kept in the desktop's secret store
// (the Secret Service, through QtKeychain) under their logical settings key, never
// in the clear settings file. Each value written or read is also held in memory for
// the running process, which is all that remains when no secret store answers.
//
// Nothing here waits: a locked keyring shows its unlock prompt, and a hung service
// takes its callers' D-Bus timeout, while the window must go on drawing. A read
// answers later on the caller's thread; a store that has not answered within the
// wait counts as holding nothing for that read only, so the next read asks again.
// The keychain jobs run on a thread of their own, one for the whole process:
// QtKeychain runs its jobs through one executor that stays on the thread of its
// first job.
class SecretStore final {
public:
  static constexpr std::chrono::milliseconds kAnswerWait{3000};  // longer counts as absent
  using Answer = std::function<void(const std::optional<QString>&)>;

  explicit SecretStore(const QString& service = QStringLiteral("corvintale"),
                       std::chrono::milliseconds answerWait = kAnswerWait);
  SecretStore(const SecretStore&) = delete;
  SecretStore& operator=(const SecretStore&) = delete;

  // `done` runs once, on the main thread (where `context` lives) and never inside
  // this call, with the value or with nothing (none stored, or no answer in time);
  // not at all once `context` is gone.
  void read(const QString& key, QObject* context, Answer done);
  // Both take effect in memory at once and reach the store in call order.
  void write(const QString& key, const QString& value);
  void remove(const QString& key);

  // Whether the desktop's secret store answered the last request (tests, notes).
  bool backed() const;
  // Whether `key`'s value (or its absence) is known without asking the store.
  bool knows(const QString& key) const;

private:
  enum class Op { read, write, remove };
  // The store's answer to a read, on the secrets thread: the value, or nothing.
  using Reply = std::function<void(const std::optional<QString>&)>;
  void ask(Op op, const QString& key, const QString& value, Reply reply = {});

  // Shared with the jobs on their way, which may end after the store is gone.
  struct Known {
    std::mutex lock;  // guards memory and answered
    QHash<QString, std::optional<QString>> memory;
    bool answered = false;
  };

  QString service;
  std::chrono::milliseconds answerWait;
  std::shared_ptr<Known> known = std::make_shared<Known>();
};
