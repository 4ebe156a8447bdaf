#pragma once

#include "AccessCheck.h"
#include "AudioStream.h"
#include "StatusService.h"
#include "StudioConnection.h"
#include "StudioFront.h"
#include "UploadReceiver.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <optional>

// A scriptable studio and relay on loopback addresses, speaking the listener's
// protocol: the status look-up over HTTP and the session's WebSockets on one port.
// It lives on the thread that made it and runs on that thread's event loop, so a
// test drives it and the app's session from the same loop.
class TestStudio : public QObject {
  Q_OBJECT

public:
  // What the studio answers when a listener opens the session socket.
  enum class Admission { hello, waiting, password, full, turnedAway, none };

  struct Options {
    QString name = QStringLiteral("studio");  // the studio name the look-up knows as live
    QString code = QStringLiteral("TESTSESSION");  // the session's code in its link "/s/<code>"
    quint16 port = 0;                          // 0: any free port
    QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost)};
    Admission admission = Admission::hello;
    QString password;                          // checked against "pk" with Admission::password
    QString meetingCode;                       // its credential also passes that check (lower case)
    QByteArray salt = AccessCheck::kDefaultSalt;
    QJsonObject hello;                         // keys that replace or add to the default "hello"
    std::optional<AudioStream::Sound> sound = AudioStream::Sound::tone;  // none: no audio
    QString format = QStringLiteral("s24");     // until the listener sends its "format"
    double pingInterval = 0;                   // seconds between the studio's "ping"s; 0: none
    QString uploadRefusal;                     // non-empty: every upload is refused with this "error"
    bool pictures = true;                      // stream test pictures on every pictures socket
    int picturesPerSecond = 4;                 // enough to see them move
    bool relay = true;                         // pass listeners' "chat", "typing", "react" to the others
    bool people = false;                       // announce the listener count as listeners come and go
  };

  explicit TestStudio(Options options, QObject* parent = nullptr);
  explicit TestStudio(QObject* parent = nullptr) : TestStudio(Options{}, parent) {}
  ~TestStudio() override;

  bool start();
  const Options& options() const { return options_; }

  quint16 port() const { return front_.port(); }
  QList<QHostAddress> addresses() const { return front_.addresses(); }
  // "http://<address>:<port>/s/<code>", the link a live status reply carries.
  QString sessionLink(int address = 0) const;
  // "http://<address>:<port>/": the listen host's root, for the status look-up.
  QUrl listenRoot(int address = 0) const;

  StatusService& status() { return status_; }

  QList<StudioConnection*> connections(StudioConnection::Kind kind = StudioConnection::Kind::session) const;
  // The newest connection of that kind, or none.
  StudioConnection* latest(StudioConnection::Kind kind = StudioConnection::Kind::session) const;

  // The "hello" this studio sends to a connection (listener id = its number).
  QJsonObject hello(const StudioConnection* connection) const;
  // Admits a listener kept in the waiting room (or anyone): sends "hello".
  void letIn(StudioConnection* connection);
  // Open session connections that have had a "hello", and those that have not.
  QList<StudioConnection*> admitted() const;
  QList<StudioConnection*> notAdmitted() const;

  // The audio stream of an admitted listener, or none.
  AudioStream* stream(const StudioConnection* connection) const;
  // The transport of every stream, now and later.
  void setPlaying(bool playing);
  void cut();

  // To every admitted listener that is still connected.
  void broadcast(const QJsonObject& message);
  void broadcastBinary(const QByteArray& data);
  // {"type":"ping"} with "t" when given.
  void ping(StudioConnection* connection, const std::optional<QJsonValue>& t);
  // Another listener's camera picture ("PCAM"); an empty JPEG removes it.
  void sendPeerPicture(uint32_t id, const QString& name, const QByteArray& jpeg);

  // Posts a file in the chat of every admitted listener and serves it at
  // "<base>file/<id>/<name>"; returns its id.
  int postFile(const QString& name, const QByteArray& data);

  // A picture state text ({"type":"screen",…}) on every open pictures socket.
  void sendPictureState(int channel, int state);

  // The files that arrived whole on upload sockets, in order.
  QList<UploadReceiver::File> files() const { return files_; }

  // Faults on command.
  void setRefusing(const QHostAddress& address, bool refuse) { front_.setRefusing(address, refuse); }
  void dropAll();  // every open session connection vanishes without a close frame
  void setStalled(bool stalled);  // the audio stops (and resumes) on every connection

signals:
  void connectionOpened(StudioConnection* connection);
  void messageReceived(StudioConnection* connection, const StudioConnection::Message& message);

private:
  void opened(QWebSocket* socket, const QHostAddress& local);
  void admit(StudioConnection* connection);
  void answerHttp(QTcpSocket* socket, const QByteArray& method, const QUrl& target);
  void heard(StudioConnection* connection, const StudioConnection::Message& message);
  void relay(StudioConnection* from, const QJsonObject& message);
  void announcePeople();

  Options options_;
  StudioFront front_;
  StatusService status_;
  QList<StudioConnection*> connections_;
  QSet<const StudioConnection*> admitted_;
  QList<UploadReceiver::File> files_;
  struct Posted {
    QString name;
    QByteArray data;
  };
  QHash<int, Posted> posted_;
  QTimer pinger_;
  QElapsedTimer since_;  // the session's age, for "people"
  int nextPing_ = 1;
  bool playing_ = true;
  bool stalled_ = false;
  int nextId_ = 1;
};
