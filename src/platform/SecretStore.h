#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>


// Secrets of the listener (access credentials), kept in the desktop's secret store
// (the Secret Service, through QtKeychain) under their logical settings key, never
// in the clear settings file. Each value is also held in memory for the running
// process, which is all that remains when no secret store answers.
//
// Calls block the caller until the store answers, at most kAnswerWait: a socket
// address needs its credential at once, and the Secret Service answers in
// milliseconds when it runs. The keychain jobs run on a thread of their own, so no
// event loop is spun on the caller's thread. That thread is one for the whole
// process: QtKeychain runs its jobs through one executor that stays on the thread
// of its first job.
class SecretStore final {
public:
  static constexpr int kAnswerWaitMs = 3000;  // a store that takes longer counts as absent

  explicit SecretStore(const QString& service = QStringLiteral("corvintale"));
  ~SecretStore();
  SecretStore(const SecretStore&) = delete;
  SecretStore& operator=(const SecretStore&) = delete;

  std::optional<QString> read(const QString& key);
  void write(const QString& key, const QString& value);
  void remove(const QString& key);

  // Whether the desktop's secret store answered the last request (tests, notes).
  bool backed() const;

private:
  enum class Op { read, write, remove };
  struct Answer {
    bool ok = false;  // the store answered (a missing entry is an answer)
    std::optional<QString> value;
  };
  Answer ask(Op op, const QString& key, const QString& value = {});

  QString service;
  mutable std::mutex lock;  // guards memory and answered
  QHash<QString, std::optional<QString>> memory;
  bool answered = false;
};
