#pragma once

#include <QString>
#include <QUrl>

// Where a file posted in the chat downloads from: the session's base address
// (its path ending in "/") plus the components "file", the file's id and its name,
// each one component whatever it holds ("/", "?", "#" and "%" stay inside it), then
// the session's own query (already percent-encoded) when there is one.
QUrl fileAddress(const QUrl& base, const QString& id, const QString& name, const QString& query);
