/*
 * Picks the first line out of all bytes received so far, keeping nothing between calls.
 */
#include "app/HandoverLine.h"

HandoverLine HandoverLine::read(QByteArrayView received, qint64 maxBytes) {
  const qsizetype end = received.indexOf('\n');
  // With maxBytes 64, a line end at index 64 still completes the line; at 65 it is too long.
  if (end < 0 || end > maxBytes) return {received.size() > maxBytes ? State::tooLong : State::partial, {}};
  const QString text = QString::fromUtf8(received.first(end)).trimmed();
  return {State::complete, text.isEmpty() ? std::nullopt : std::optional<QString>(text)};
}
