#include "StudioConnection.h"

#include <QJsonDocument>
#include <QWebSocket>

QJsonObject StudioConnection::Message::json() const {
  if (binary) return {};
  // Text that does not parse, or holds an array, gives an empty object, so type() is then empty
  // too.
  return QJsonDocument::fromJson(data).object();
}

StudioConnection::StudioConnection(int id, QWebSocket* socket, const QHostAddress& local, QObject* parent)
    : QObject(parent), id_(id), socket_(socket), local_(local) {
  // Takes ownership: the socket is deleted together with this object.
  socket_->setParent(this);
  const QUrl url = socket_->requestUrl();
  path_ = url.path();
  query_ = QUrlQuery(url);
  kind_ = kindOf(path_);
  connect(socket_, &QWebSocket::textMessageReceived, this,
          [this](const QString& t) { record(false, t.toUtf8()); });
  connect(socket_, &QWebSocket::binaryMessageReceived, this,
          [this](const QByteArray& b) { record(true, b); });
  connect(socket_, &QWebSocket::disconnected, this, [this] {
    // Lets the close be recorded and announced once only.
    if (!open_) return;
    open_ = false;
    closeCode_ = int(socket_->closeCode());
    emit closed(this);
  });
}

// The socket is a child, deleted only after this class's members are gone; cutting its signals
// first keeps the lambdas above from running on them.
StudioConnection::~StudioConnection() { socket_->disconnect(this); }

StudioConnection::Kind StudioConnection::kindOf(const QString& path) {
  if (path.endsWith(QLatin1String("/ws3"))) return Kind::session;
  if (path.endsWith(QLatin1String("/ws3/screen"))) return Kind::pictures;
  if (path.endsWith(QLatin1String("/ws3/voice"))) return Kind::voice;
  if (path.endsWith(QLatin1String("/ws3/up"))) return Kind::upload;
  return Kind::other;
}

void StudioConnection::record(bool binary, const QByteArray& data) {
  received_.append({binary, data});
  const Message m = received_.last();  // a slot may record more before we are done
  // Stored before the signal goes out, so a slot that asks for format() sees the new choice.
  if (!binary && m.type() == QLatin1String("format"))
    format_ = m.json().value(QStringLiteral("value")).toString();
  emit messageReceived(this, m);
}

QList<QJsonObject> StudioConnection::texts(const QString& type) const {
  QList<QJsonObject> out;
  for (const Message& m : received_) {
    if (m.binary) continue;
    const QJsonObject o = m.json();
    // Without a type, a text that is not a JSON object is listed too, as an empty object.
    if (type.isEmpty() || o.value(QStringLiteral("type")).toString() == type) out << o;
  }
  return out;
}

QList<QByteArray> StudioConnection::binaries() const {
  QList<QByteArray> out;
  for (const Message& m : received_)
    if (m.binary) out << m.data;
  return out;
}

void StudioConnection::sendText(const QString& text) {
  if (open_) socket_->sendTextMessage(text);
}

void StudioConnection::send(const QJsonObject& message) {
  sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void StudioConnection::sendBinary(const QByteArray& data) {
  if (open_) socket_->sendBinaryMessage(data);
}

void StudioConnection::flush() {
  if (open_) socket_->flush();
}

void StudioConnection::close(int code, const QString& reason) {
  // open_ stays true until the socket reports that it has disconnected; closeCode_ is set at that
  // moment.
  socket_->close(QWebSocketProtocol::CloseCode(code), reason);
}

void StudioConnection::drop() { socket_->abort(); }
