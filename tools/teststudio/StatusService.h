#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpSocket;

// The listen host's status look-up: "/" with "status" = "1" and "u" = a studio name
// answers a StatusReply, {"live": Bool, "url": String}, scripted per name.
class StatusService : public QObject {
  Q_OBJECT

public:
  enum class Answer {
    live,             // {"live":true,"url":<url>}
    notLive,          // {"live":false,"url":""}
    liveWithoutUrl,   // {"live":true}
    garbage,          // a body that is not JSON
    silent,           // the request is read and never answered
    huge,             // 1 MiB of spaces, then {"live":true,"url":<url>}, no length announced
    endless,          // a response head, then 16 KiB of spaces every 10 ms for as long as the client listens
  };

  explicit StatusService(QObject* parent = nullptr) : QObject(parent) {}

  // A name without an answer of its own is not live.
  void set(const QString& name, Answer answer, const QString& url = {});

  // Answers one request whose head has been read; false when it is not a look-up.
  bool handle(QTcpSocket* socket, const QUrl& target);

  // The names asked for, in order, exactly as they arrived (decoded).
  QStringList asked() const { return asked_; }

signals:
  void lookedUp(const QString& name);

private:
  struct Scripted {
    Answer answer;
    QString url;
  };
  QHash<QString, Scripted> answers_;
  QStringList asked_;
};

// Writes one HTTP/1.1 response and closes the connection.
void writeHttpResponse(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body);
