#pragma once

#include "platform/SecretStore.h"

#include <QEventLoop>
#include <QObject>

// A secret store's read, waited for: what a test compares once the store answered
// (or its wait ran out). Main thread.
inline std::optional<QString> readSecret(SecretStore& store, const QString& key) {
  QObject context;
  QEventLoop loop;
  std::optional<QString> value;
  store.read(key, &context, [&](const std::optional<QString>& v) {
    value = v;
    loop.quit();
  });
  loop.exec();
  return value;
}
