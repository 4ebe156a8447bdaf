#pragma once

#include <QFile>
#include <QUrl>
#include <QUuid>

#include <memory>

class WebSocketTask;

// One running upload, for its own callbacks. Made on the main thread before its
// socket opens; from then on the socket's callbacks on the net thread are the only
// ones to touch `socket`, `file`, `finished` and `started`. The rest never changes.
struct Upload {
  QUuid line;      // the id of the file's line in `messages`
  qint64 size = 0;  // bytes
  QUrl url;
  std::shared_ptr<WebSocketTask> socket;
  QFile file;
  bool finished = false;  // ended in any way: later replies are ignored
  bool started = false;   // the chunks have begun
};
