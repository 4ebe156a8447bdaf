#pragma once

#include "session/StatusReply.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Asks the listen host whether a studio streams now: GET of its root path with
// "status" = "1" and "u" = the studio name in lower case.
namespace StatusLookup {

QUrl address(const QUrl& root, const QString& studioName);

// `done` runs on the net thread with the decoded reply, or nothing when no body
// came or it does not decode (the transport error and the HTTP status are not
// looked at), and only while `owner` lives. An answer not whole within `timeout`
// seconds, or larger than a status reply can sensibly be, brings no body.
void start(const QUrl& root, const QString& studioName, std::weak_ptr<void> owner,
           std::function<void(std::optional<StatusReply>)> done, double timeout);

}  // namespace StatusLookup
