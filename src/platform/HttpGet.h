#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// One HTTP GET on the net thread's access manager, whose answer is held in memory:
// bounded in time and in size.
class HttpGet {
public:
  struct Reply {
    int status = 0;                   // HTTP status, 0 when no response came
    std::optional<QByteArray> body;   // present when a response came whole, also for 4xx/5xx
    QString error;                    // empty when the transfer succeeded
  };

  // The largest wait for a whole answer, from the request to the body's end.
  static constexpr double kDefaultTimeout = 30.0;
  // The largest body held.
  static constexpr qint64 kDefaultMaxBytes = 1 << 20;

  // `done` runs once on the net thread, only while `owner` still exists. A body
  // announced or running past `maxBytes`, or one not whole within `timeout`,
  // ends the transfer as failed, without a body.
  static void start(const QUrl& url, std::weak_ptr<void> owner, std::function<void(const Reply&)> done,
                    double timeout = kDefaultTimeout, qint64 maxBytes = kDefaultMaxBytes);
};
