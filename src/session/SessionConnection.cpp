// The session socket.
#include "session/Session.h"

#include "platform/WebSocketTask.h"

#include <QUuid>

namespace {

// Larger incoming messages fail the socket.
constexpr qint64 kMaxMessage = 4 * 1024 * 1024;
// A connection tag: the first ten characters of a random UUID (eight hex digits,
// a hyphen and one more), in upper case.
constexpr int kTagLength = 10;

QString connectionTag() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(kTagLength);
}

}  // namespace

void Session::connect() {
  if (!base) return;
  setState({State::connecting});
  mainV = connectionTag();

  QUrl address = *base;
  address.setScheme(base->scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
  address.setPath(base->path(QUrl::FullyEncoded) + QStringLiteral("ws3"));
  const QString q = query_.isEmpty() ? QString() : query_ + QLatin1Char('&');
  address.setQuery(q + QStringLiteral("v=") + mainV + pkParam());

  const auto socket = WebSocketTask::create(address, {kMaxMessage});
  setWs(socket);
  socket->resume(alive_, {});
  sendFormat();
}
