#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One HTTP GET whose body goes to a file as it arrives (a posted file may be far
// larger than is sensible to hold in memory), on the net thread's access manager.
class FileDownload {
public:
  struct Result {
    // The whole body in a new file of `folder`, when a response came in full with
    // a status of 399 or lower; the receiver moves it into place.
    std::optional<QString> file;
    int status = 0;  // HTTP status, 0 when no response came
  };

  // `done` runs once on the net thread, only while `owner` still exists; a body
  // that is not handed over is removed. A body announced or running past
  // `maxBytes` ends the transfer as failed.
  static void start(const QUrl& url, const QString& folder, qint64 maxBytes, std::weak_ptr<void> owner,
                    std::function<void(const Result&)> done);
};
