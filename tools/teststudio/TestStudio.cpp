/*
 * Plays the studio's part towards listeners: StudioFront delivers sockets and HTTP requests,
 * opened wraps each WebSocket in a StudioConnection and sorts it by kind, and answerHttp serves
 * the status look-up and posted files. A session connection goes through admit, and letIn makes it
 * a listener by putting it in admitted_. Closed connections stay in connections_ and admitted_, so
 * whatever sends to the listeners asks admitted(), which also checks isOpen. Playing and stalled
 * are kept here as well as passed on, so a stream made later starts in the same state.
 */
#include "TestStudio.h"

#include "PeerPicture.h"
#include "PictureStream.h"

#include <QTcpSocket>
#include <QWebSocket>

TestStudio::TestStudio(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), front_(this), status_(this) {
  connect(&front_, &StudioFront::webSocket, this, &TestStudio::opened);
  connect(&front_, &StudioFront::httpRequest, this, &TestStudio::answerHttp);
  connect(&pinger_, &QTimer::timeout, this, [this] {
    // The number rises with each ping sent, not with each round: two listeners get 1 and 2, then 3
    // and 4, so a "t" belongs to one connection.
    for (StudioConnection* c : admitted()) ping(c, QJsonValue(nextPing_++));
  });
}

// The connections go first and quietly: the sockets under them belong to the front's
// servers, whose teardown would otherwise report closes to a half-destroyed studio.
TestStudio::~TestStudio() {
  for (StudioConnection* c : connections_) c->disconnect(this);
  qDeleteAll(connections_);
}

bool TestStudio::start() {
  // The port is known only after listening, and sessionLink needs it for the status answer.
  if (!front_.listen(options_.addresses, options_.port)) return false;
  status_.set(options_.name, StatusService::Answer::live, sessionLink());
  if (options_.pingInterval > 0) pinger_.start(int(options_.pingInterval * 1000));
  since_.start();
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
  // Listed before the signal goes out, so a slot finds it with connections(). Admission comes
  // after the signal, so a slot can hook on before the first answer is sent. An unknown kind is
  // listed too, though it is being closed.
  connections_ << c;
  connect(c, &StudioConnection::messageReceived, this, &TestStudio::heard);
  connect(c, &StudioConnection::closed, this, [this, c] {
    // A session that never had a "hello" was never counted, so its end changes nothing to
    // announce.
    if (admitted_.contains(c)) announcePeople();
  });
  emit connectionOpened(c);
  if (c->kind() == StudioConnection::Kind::session) admit(c);
  if (c->kind() == StudioConnection::Kind::pictures && options_.pictures) new PictureStream(c, options_.picturesPerSecond);
  if (c->kind() == StudioConnection::Kind::upload) {
    auto* up = new UploadReceiver(c, options_.uploadRefusal);
    connect(up, &UploadReceiver::finished, this, [this](const UploadReceiver::File& f) { files_ << f; });
  }
}

QJsonObject TestStudio::hello(const StudioConnection* connection) const {
  QJsonObject h{{"type", "hello"}, {"rate", 48000}, {"aac", true},    {"talk", true},
                {"vopus", true},   {"vconn", false}, {"vpause", false}, {"screen", false},
                {"cam", true},     {"you", connection->id()}};
  // Options win over the defaults: a "rate" of 44100 there replaces 48000, and letIn then makes
  // the audio stream at 44100 too.
  for (auto it = options_.hello.begin(); it != options_.hello.end(); ++it) h[it.key()] = it.value();
  return h;
}

void TestStudio::letIn(StudioConnection* connection) {
  const QJsonObject h = hello(connection);
  connection->send(h);
  // Letting the same connection in again only repeats the "hello"; without this it would get a
  // second audio stream.
  if (admitted_.contains(connection)) return;
  admitted_.insert(connection);
  announcePeople();
  if (!options_.sound) return;
  // A format the listener named before it was let in wins over the option; one named later reaches
  // the stream through heard.
  const QString format = connection->format().isEmpty() ? options_.format : connection->format();
  auto* s = new AudioStream(connection, *options_.sound, h.value(QStringLiteral("rate")).toInt(48000), format);
  s->setPlaying(playing_);
  s->setStalled(stalled_);
}

AudioStream* TestStudio::stream(const StudioConnection* connection) const {
  // The stream is found as the connection's direct child, so there is no table to keep in step.
  return connection ? connection->findChild<AudioStream*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<StudioConnection*> TestStudio::admitted() const {
  QList<StudioConnection*> out;
  for (StudioConnection* c : connections())
    if (c->isOpen() && admitted_.contains(c)) out << c;
  return out;
}

QList<StudioConnection*> TestStudio::notAdmitted() const {
  QList<StudioConnection*> out;
  for (StudioConnection* c : connections())
    if (c->isOpen() && !admitted_.contains(c)) out << c;
  return out;
}

void TestStudio::heard(StudioConnection* connection, const StudioConnection::Message& message) {
  const QString type = message.type();
  if (type == QLatin1String("format"))
    if (AudioStream* s = stream(connection)) s->setFormat(connection->format());
  // Only admitted listeners are passed on: what comes from the waiting room reaches the signal
  // below but not the others.
  if (options_.relay && admitted_.contains(connection) &&
      (type == QLatin1String("chat") || type == QLatin1String("typing") || type == QLatin1String("react")))
    relay(connection, message.json());
  emit messageReceived(connection, message);
}

// What one listener says, the others hear under that listener's name.
void TestStudio::relay(StudioConnection* from, const QJsonObject& message) {
  QJsonObject out = message;
  // A message that carries its own name keeps it. Otherwise the sender's last "name" text supplies
  // one, and without such a text it goes out nameless.
  if (!out.contains(QStringLiteral("name"))) {
    const auto names = from->texts(QStringLiteral("name"));
    if (!names.isEmpty()) out.insert(QStringLiteral("name"), names.last().value(QStringLiteral("name")));
  }
  for (StudioConnection* c : admitted())
    if (c != from) c->send(out);
}

void TestStudio::announcePeople() {
  if (!options_.people) return;
  broadcast({{"type", "people"}, {"count", admitted().size()}, {"since", double(since_.elapsed()) / 1000.0}});
}

void TestStudio::setPlaying(bool playing) {
  playing_ = playing;
  for (StudioConnection* c : connections())
    if (AudioStream* s = stream(c)) s->setPlaying(playing);
}

void TestStudio::cut() {
  // Unlike playing and stalled, a cut is not remembered for streams made afterwards.
  for (StudioConnection* c : connections())
    if (AudioStream* s = stream(c)) s->cut();
}

void TestStudio::setStalled(bool stalled) {
  stalled_ = stalled;
  for (StudioConnection* c : connections())
    if (AudioStream* s = stream(c)) s->setStalled(stalled);
}

void TestStudio::broadcast(const QJsonObject& message) {
  for (StudioConnection* c : admitted()) c->send(message);
}

void TestStudio::broadcastBinary(const QByteArray& data) {
  for (StudioConnection* c : admitted()) c->sendBinary(data);
}

void TestStudio::ping(StudioConnection* connection, const std::optional<QJsonValue>& t) {
  QJsonObject p{{"type", "ping"}};
  if (t) p.insert(QStringLiteral("t"), *t);
  connection->send(p);
}

void TestStudio::sendPeerPicture(uint32_t id, const QString& name, const QByteArray& jpeg) {
  broadcastBinary(PeerPicture::frame(id, name, jpeg));
}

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
      const bool byPassword = pk == AccessCheck::hash(options_.salt, options_.password);
      // An unset meeting code must not count as a credential, or the hash of an empty text would
      // pass.
      const bool byMeeting =
          !options_.meetingCode.isEmpty() && pk == AccessCheck::hash(options_.salt, options_.meetingCode);
      // No "pk" asks for the password with "wrong" false; one that matches nothing gets "wrong"
      // true. Nothing is closed here, so letIn can still admit the connection later.
      if (!pk.isEmpty() && (byPassword || byMeeting))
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

void TestStudio::sendPictureState(int channel, int state) {
  // Pictures sockets do not pass through admit, so being open is the only condition.
  for (StudioConnection* c : connections(StudioConnection::Kind::pictures))
    if (c->isOpen()) c->send(PictureStream::state(channel, state));
}

void TestStudio::dropAll() {
  for (StudioConnection* c : connections())
    if (c->isOpen()) c->drop();
}

int TestStudio::postFile(const QString& name, const QByteArray& data) {
  // Entries are never removed, so the size plus one is a fresh id: 1, then 2. The file is stored
  // before the chat line goes out, so it can be fetched as soon as a listener reads of it.
  const int id = int(posted_.size()) + 1;
  posted_.insert(id, {name, data});
  broadcast({{"type", "chat"},
             {"from", "studio"},
             {"text", name},
             {"file", QJsonObject{{"id", id}, {"size", data.size()}}}});
  return id;
}

void TestStudio::answerHttp(QTcpSocket* socket, const QByteArray& method, const QUrl& target) {
  if (method == "GET" && status_.handle(socket, target)) return;
  // A posted file: the last three path pieces are "file", its id and its name.
  const QStringList pieces = target.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
  // "/file/3/a.txt" splits into "", "file", "3" and "a.txt"; counting from the end lets any path
  // stand in front.
  if (method == "GET" && pieces.size() >= 3 && pieces[pieces.size() - 3] == QLatin1String("file")) {
    // A piece that is no number becomes 0, which no posted file has, as ids begin at 1.
    const auto it = posted_.constFind(pieces[pieces.size() - 2].toInt());
    if (it != posted_.constEnd() && it->name == pieces.last()) {
      writeHttpResponse(socket, 200, "application/octet-stream", it->data);
      return;
    }
  }
  writeHttpResponse(socket, 404, "text/plain", "not here\n");
}
