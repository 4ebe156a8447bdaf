#include "StatusService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {
constexpr qsizetype kHugePadding = 1 << 20;
// The endless answer: this much more every so often.
constexpr qsizetype kEndlessChunk = 16 * 1024;
constexpr int kEndlessMs = 10;
}  // namespace

void StatusService::set(const QString& name, Answer answer, const QString& url) {
  answers_[name] = {answer, url};
}

bool StatusService::handle(QTcpSocket* socket, const QUrl& target) {
  const QUrlQuery q(target);
  if (target.path() != QLatin1String("/") || q.queryItemValue(QStringLiteral("status")) != QLatin1String("1"))
    return false;
  const QString name = q.queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded);
  asked_ << name;
  emit lookedUp(name);
  const Scripted s = answers_.value(name, {Answer::notLive, {}});
  QJsonObject reply;
  switch (s.answer) {
    case Answer::live:
      reply = {{"live", true}, {"url", s.url}};
      break;
    case Answer::notLive:
      reply = {{"live", false}, {"url", ""}};
      break;
    case Answer::liveWithoutUrl:
      reply = {{"live", true}};
      break;
    case Answer::garbage:
      writeHttpResponse(socket, 200, "text/html", "<html><body>502 upstream</body>");
      return true;
    case Answer::silent:
      return true;  // the socket stays open, unanswered, until the client gives up
    case Answer::huge:
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" +
                    QByteArray(kHugePadding, ' ') +
                    QJsonDocument(QJsonObject{{"live", true}, {"url", s.url}}).toJson(QJsonDocument::Compact));
      socket->disconnectFromHost();
      return true;
    case Answer::endless: {
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
      auto* drip = new QTimer(socket);
      QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(kEndlessChunk, ' ')); });
      drip->start(kEndlessMs);
      return true;
    }
  }
  writeHttpResponse(socket, 200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact));
  return true;
}

void writeHttpResponse(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body) {
  const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
  socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: " + contentType +
                "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  // Qt sends what is still waiting to be written before it closes the socket, so the response is
  // not cut short.
  socket->disconnectFromHost();
}
