#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The one line a launch sends the running app on the link socket: what has come
// so far is still partial, too long (more than `maxBytes` without a line end), or
// a complete line, whose trimmed text is the link (none when blank).
struct HandoverLine {
  enum class State { partial, tooLong, complete };
  State state = State::partial;
  std::optional<QString> link;

  static HandoverLine read(QByteArrayView received, qint64 maxBytes);
};
