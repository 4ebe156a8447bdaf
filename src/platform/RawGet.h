#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QUrl>

#include <functional>

// An HTTP/1.1 GET whose request line carries the address's path as built, for
// addresses with a "." or ".." path component: the access manager folds those as
// dot segments (and QUrl decodes "%2E"), so a file named ".." would be fetched
// from its folder's address instead. The request goes on a socket of its own
// (TLS for https), without redirects; net thread only.
namespace RawGet {

// Whether a path component of `url` is "." or "..".
bool needed(const QUrl& url);
// The request target: the encoded path with "." and ".." components written
// "%2E" and "%2E%2E", then "?" and the query when there is one.
QByteArray target(const QUrl& url);

struct Handlers {
  // The announced length (-1 when none); false refuses the body.
  std::function<bool(qint64 length)> length;
  // A chunk of the body; false ends the transfer as failed.
  std::function<bool(QByteArrayView chunk)> body;
  // Once: the status (0 without a response) and whether the body came whole.
  std::function<void(int status, bool whole)> done;
};

// `idleMs` without a byte ends the transfer as failed.
void start(const QUrl& url, int idleMs, Handlers handlers);

}  // namespace RawGet
