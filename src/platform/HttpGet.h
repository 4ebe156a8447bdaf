#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// One HTTP GET on the net thread's access manager.
class HttpGet {
public:
  struct Reply {
    int status = 0;                   // HTTP status, 0 when no response came
    std::optional<QByteArray> body;   // present when a response came, also for 4xx/5xx
    QString error;                    // empty when the transfer succeeded
  };

  // The largest wait for a whole answer.
  static constexpr double kDefaultTimeout = 30.0;

  // `done` runs once on the net thread, only while `owner` still exists.
  static void start(const QUrl& url, std::weak_ptr<void> owner,
                    std::function<void(const Reply&)> done, double timeout = kDefaultTimeout);
};
