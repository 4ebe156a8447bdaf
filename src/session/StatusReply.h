#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The studio's answer to a status look-up: whether it streams, and its session
// link. Both keys are required; any other key is ignored.
struct StatusReply {
  bool live = false;
  QString url;

  // Nothing when the body is no JSON object with a Bool "live" and a String "url".
  static std::optional<StatusReply> decode(const QByteArray& body);
};
