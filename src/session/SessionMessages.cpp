// What the listener sends on the session socket.
#include "session/Session.h"

#include "platform/WebSocketTask.h"
#include "session/ListenerMessage.h"

#include <QJsonDocument>

QString Session::messageText(const QJsonObject& message) {
  return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void Session::send(const QJsonObject& message) {
  // No socket: nothing is sent, and nothing is kept for a later one.
  const std::shared_ptr<WebSocketTask> socket = ws();
  if (!socket) return;
  socket->sendText(messageText(message));
}

void Session::sendFormat() { send(ListenerMessage::format(ListenerMessage::formatValue(quality_, aacOK_))); }

void Session::sendName() {
  if (ListenerMessage::nameWorthSending(name_)) send(ListenerMessage::name(name_));
}
