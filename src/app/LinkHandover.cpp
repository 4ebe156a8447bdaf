#include "app/LinkHandover.h"

#include "app/HandoverLine.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace {

constexpr int kConnectTimeoutMs = 1000;
const QByteArray kTaken = QByteArrayLiteral("ok\n");

}  // namespace

QString LinkHandover::standardName()
{
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty())
    return QDir(runtime).filePath(QStringLiteral("corvintale.link"));
  // No runtime folder: a name in the temporary folder, made private by the socket option.
  return QStringLiteral("corvintale-link-") + qEnvironmentVariable("USER");
}

LinkHandover::LinkHandover(QString name, QObject* parent) : QObject(parent), name_(std::move(name))
{
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &LinkHandover::accept);
}

LinkHandover::~LinkHandover() = default;

bool LinkHandover::handToRunning(const std::optional<QString>& link) const
{
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs))
    return false;
  // One line: a line break inside the link would end it early.
  QByteArray line = link ? link->toUtf8().replace('\n', ' ') : QByteArray();
  line.append('\n');
  socket.write(line);
  if (!socket.waitForBytesWritten(kAnswerTimeoutMs))
    return false;
  QByteArray answer;
  while (answer.size() < kTaken.size() && socket.waitForReadyRead(kAnswerTimeoutMs))
    answer += socket.readAll();
  return answer.startsWith(kTaken);
}

bool LinkHandover::listen()
{
  // Listening would replace the socket of an app that runs, so ask first.
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(kConnectTimeoutMs))
    return false;
  // Nobody answers: whatever is there was left behind by an app that ended.
  QLocalServer::removeServer(name_);
  return server_.listen(name_);
}

void LinkHandover::accept()
{
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const QPointer<QLocalSocket> guard(socket);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, guard, buffer] {
      if (!guard)
        return;
      buffer->append(guard->read(kMaxLinkBytes + 1 - buffer->size()));
      const HandoverLine line = HandoverLine::read(*buffer, kMaxLinkBytes);
      if (line.state != HandoverLine::State::complete) {
        if (line.state == HandoverLine::State::tooLong)
          guard->abort();
        return;
      }
      // One line per launch: whatever follows it is not read.
      disconnect(guard, &QLocalSocket::readyRead, this, nullptr);
      guard->write(kTaken);
      guard->disconnectFromServer();
      emit launched(line.link);
    });
  }
}
