#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>

class QWebSocket;

// One WebSocket that a listener opened to the studio: where it came in, the query it
// carried ("v", "pk", …), and every message it sent, in order. Scripted messages go
// out through it.
class StudioConnection : public QObject {
  Q_OBJECT

public:
  // Told apart by the end of the path.
  enum class Kind { session, pictures, voice, upload, other };

  struct Message {
    bool binary = false;
    QByteArray data;  // text messages as UTF-8
    QString text() const { return QString::fromUtf8(data); }
    QJsonObject json() const;  // empty unless a JSON object text
    QString type() const { return json().value(QStringLiteral("type")).toString(); }
  };

  StudioConnection(int id, QWebSocket* socket, const QHostAddress& local, QObject* parent);
  ~StudioConnection() override;

  static Kind kindOf(const QString& path);

  int id() const { return id_; }
  Kind kind() const { return kind_; }
  QString path() const { return path_; }
  QUrlQuery query() const { return query_; }
  QHostAddress localAddress() const { return local_; }

  const QList<Message>& received() const { return received_; }
  // The JSON texts received, only those of `type` when given.
  QList<QJsonObject> texts(const QString& type = {}) const;
  QList<QByteArray> binaries() const;
  // The last "format" the listener asked for, empty before any.
  QString format() const { return format_; }

  bool isOpen() const { return open_; }
  int closeCode() const { return closeCode_; }  // the listener's, once closed

  void sendText(const QString& text);
  void send(const QJsonObject& message);
  void sendBinary(const QByteArray& data);
  // Writes what was sent to the network now, not on the next turn of the event
  // loop: messages sent together reach the listener together.
  void flush();
  void close(int code = 1000, const QString& reason = {});
  void drop();  // the connection vanishes without a close frame

signals:
  void messageReceived(StudioConnection* connection, const StudioConnection::Message& message);
  void closed(StudioConnection* connection);

private:
  void record(bool binary, const QByteArray& data);

  const int id_;
  QWebSocket* socket_;
  Kind kind_;
  QString path_;
  QUrlQuery query_;
  QHostAddress local_;
  QList<Message> received_;
  QString format_;
  bool open_ = true;
  int closeCode_ = 0;
};
