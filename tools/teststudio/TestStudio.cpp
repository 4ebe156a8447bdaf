#include "TestStudio.h"

#include <QTcpSocket>
#include <QWebSocket>

TestStudio::TestStudio(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), front_(this), status_(this) {
  connect(&front_, &StudioFront::webSocket, this, &TestStudio::opened);
  connect(&front_, &StudioFront::httpRequest, this, &TestStudio::answerHttp);
}

bool TestStudio::start() {
  if (!front_.listen(options_.addresses, options_.port)) return false;
  status_.set(options_.name, StatusService::Answer::live, sessionLink());
  return true;
}

QString TestStudio::sessionLink(int address) const {
  return QStringLiteral("http://%1:%2/s/%3")
      .arg(addresses().value(address).toString())
      .arg(port())
      .arg(options_.code);
}

QUrl TestStudio::listenRoot(int address) const {
  return QUrl(QStringLiteral("http://%1:%2/").arg(addresses().value(address).toString()).arg(port()));
}

QList<StudioConnection*> TestStudio::connections(StudioConnection::Kind kind) const {
  QList<StudioConnection*> out;
  for (StudioConnection* c : connections_)
    if (c->kind() == kind) out << c;
  return out;
}

StudioConnection* TestStudio::latest(StudioConnection::Kind kind) const {
  const auto all = connections(kind);
  return all.isEmpty() ? nullptr : all.last();
}

void TestStudio::opened(QWebSocket* socket, const QHostAddress& local) {
  auto* c = new StudioConnection(nextId_++, socket, local, this);
  if (c->kind() == StudioConnection::Kind::other) {
    constexpr int kPolicyViolation = 1008;  // no such socket here
    c->close(kPolicyViolation);
  }
  connections_ << c;
  connect(c, &StudioConnection::messageReceived, this, &TestStudio::messageReceived);
  emit connectionOpened(c);
  if (c->kind() == StudioConnection::Kind::session) admit(c);
}

QJsonObject TestStudio::hello(const StudioConnection* connection) const {
  QJsonObject h{{"type", "hello"}, {"rate", 48000}, {"aac", true},    {"talk", true},
                {"vopus", true},   {"vconn", false}, {"vpause", false}, {"screen", false},
                {"cam", true},     {"you", connection->id()}};
  for (auto it = options_.hello.begin(); it != options_.hello.end(); ++it) h[it.key()] = it.value();
  return h;
}

void TestStudio::letIn(StudioConnection* connection) { connection->send(hello(connection)); }

void TestStudio::admit(StudioConnection* c) {
  switch (options_.admission) {
    case Admission::hello:
      letIn(c);
      break;
    case Admission::waiting:
      c->send({{"type", "waiting"}});
      break;
    case Admission::password: {
      const QString pk = c->query().queryItemValue(QStringLiteral("pk"));
      if (!pk.isEmpty() && pk == AccessCheck::hash(options_.salt, options_.password))
        letIn(c);
      else
        c->send({{"type", "password"}, {"wrong", !pk.isEmpty()}});
      break;
    }
    case Admission::full:
      c->send({{"type", "full"}});
      break;
    case Admission::turnedAway:
      c->send({{"type", "turnedaway"}});
      break;
    case Admission::none:
      break;
  }
}

void TestStudio::dropAll() {
  for (StudioConnection* c : connections())
    if (c->isOpen()) c->drop();
}

void TestStudio::answerHttp(QTcpSocket* socket, const QByteArray& method, const QUrl& target) {
  if (method == "GET" && status_.handle(socket, target)) return;
  writeHttpResponse(socket, 404, "text/plain", "not here\n");
}
