// The WebSocket task layer against a real QWebSocketServer on 127.0.0.1.
#include "platform/NetThread.h"
#include "platform/WebSocketTask.h"

#include <QTcpServer>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>
#include <mutex>

namespace {

// What the client side saw, written on the net thread and read by the test.
struct Seen {
  // Guards the record between the net thread and the test; pingIsAnswered() also borrows it for
  // its list of round trips.
  std::mutex lock;
  QStringList texts;
  QList<QByteArray> binaries;
  // A list rather than a flag, so that an end reported twice shows up as a size of 2.
  QList<WebSocketTask::End> ends;
  int opened = 0;
  bool offThread = false;      // a callback ran outside the net thread
  bool wrongTask = false;      // a callback was handed another task
  // Used only for comparison and set before resume(), so the first callback can already be
  // checked. Being a plain pointer, it does not keep the task alive, which
  // droppedTaskClosesItsSocket() relies on.
  const WebSocketTask* task = nullptr;

  // The caller must hold the lock. Problems are only flagged here, on the net thread, and checked
  // later by the test on its own thread.
  void note(const WebSocketTask::Ptr& t) {
    if (!NetThread::isCurrent()) offThread = true;
    if (t.get() != task) wrongTask = true;
  }
  // Runs f under the lock and returns its result by value. The mutex is not recursive, so f must
  // not call read() again.
  template <class F>
  auto read(F f) {
    std::lock_guard g(lock);
    return f();
  }
};

// Handlers recording into `seen`.
WebSocketTask::Handlers recordInto(const std::shared_ptr<Seen>& seen) {
  Seen* s = seen.get();  // the owner guard keeps it alive during each call
  // The handlers capture a plain pointer because a shared one would let the handlers themselves
  // keep the record, and so the owner, alive.
  WebSocketTask::Handlers h;
  h.opened = [s](const WebSocketTask::Ptr& t) {
    std::lock_guard g(s->lock);
    s->note(t);
    ++s->opened;
  };
  h.text = [s](const WebSocketTask::Ptr& t, const QString& text) {
    std::lock_guard g(s->lock);
    s->note(t);
    s->texts << text;
  };
  h.binary = [s](const WebSocketTask::Ptr& t, const QByteArray& data) {
    std::lock_guard g(s->lock);
    s->note(t);
    s->binaries << data;
  };
  h.ended = [s](const WebSocketTask::Ptr& t, const WebSocketTask::End& e) {
    std::lock_guard g(s->lock);
    s->note(t);
    s->ends << e;
  };
  return h;
}

// A WebSocket server on the test's thread that records what each peer sends.
class Server : public QObject {
public:
  struct Peer {
    // Owned by the Server, which becomes its parent on connection.
    QWebSocket* socket;
    QString path;
    QList<QVariant> messages;  // QString for text, QByteArray for binary
    bool gone = false;
    // Stays 0 until the socket has disconnected, so tests wait for gone before they compare it.
    int closeCode = 0;
  };

  // The default limit of 64 MiB is far above the largest message sent here, so the server's side
  // does not refuse anything by size.
  explicit Server(qint64 maxMessage = 64 << 20)
      : server_(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
    // Port 0 lets the system pick a free port, which url() reads back, so tests do not compete for
    // a fixed one.
    QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QWebSocketServer::newConnection, this, [this, maxMessage] {
      // Takes whatever is pending, since more than one connection may be waiting by the time the
      // signal is handled.
      while (QWebSocket* s = server_.nextPendingConnection()) {
        s->setParent(this);
        // The message and frame limits are separate in QWebSocket; raising only one would leave
        // the other's default in force.
        s->setMaxAllowedIncomingMessageSize(quint64(maxMessage));
        s->setMaxAllowedIncomingFrameSize(quint64(maxMessage));
        // The callbacks keep an index and not a reference, because a later push_back may move the
        // vector's elements.
        const int i = int(peers.size());
        peers.push_back({s, s->requestUrl().path(), {}});
        connect(s, &QWebSocket::textMessageReceived, this,
                [this, i](const QString& t) { peers[i].messages << t; });
        connect(s, &QWebSocket::binaryMessageReceived, this,
                [this, i](const QByteArray& b) { peers[i].messages << b; });
        connect(s, &QWebSocket::disconnected, this, [this, i] {
          peers[i].gone = true;
          peers[i].closeCode = int(peers[i].socket->closeCode());
        });
      }
    });
  }

  QUrl url(const QString& path = QStringLiteral("/ws3")) const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }

  // In order of connection. Filled and read on the test's thread, where the server's sockets live,
  // so it needs no lock.
  std::vector<Peer> peers;

private:
  QWebSocketServer server_;
};

}  // namespace

// The tests share one pattern: create a task, note it in the record, resume it with an owner and
// handlers, then wait with QTRY macros. Those waits also run the event loop that the server needs,
// since it lives on the test's thread; a plain blocking wait would stall the peer.
class TestWebSocketTask : public QObject {
  Q_OBJECT

private slots:
  void bothWaysOnTheNetThread();
  void sendsBeforeOpenAreHeldInOrder();
  void closeCodeReachesServer_data();
  void closeCodeReachesServer();
  void peerEndIsReportedOnce_data();
  void peerEndIsReportedOnce();
  void largestMessage_data();
  void largestMessage();
  void pingIsAnswered();
  void goneOwnerGetsNothing();
  void droppedTaskClosesItsSocket();
  void refusedConnectionEnds();
  void unansweredHandshakeTimesOut();
};

void TestWebSocketTask::bothWaysOnTheNetThread() {
  Server server;
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(server.peers.size(), size_t(1));
  QCOMPARE(server.peers[0].path, QStringLiteral("/ws3"));
  QTRY_COMPARE(seen->read([&] { return seen->opened; }), 1);

  // The length is given because the data starts with a zero byte. Nine counts the eight bytes
  // written plus the literal's closing zero.
  const QByteArray blob("\x00\x01\xff PCAM", 9);
  task->sendText(QStringLiteral("{\"type\":\"format\",\"value\":\"s24\"}"));
  task->sendBinary(blob);
  QTRY_COMPARE(server.peers[0].messages.size(), qsizetype(2));
  QCOMPARE(server.peers[0].messages[0].toString(), QStringLiteral("{\"type\":\"format\",\"value\":\"s24\"}"));
  QCOMPARE(server.peers[0].messages[1].toByteArray(), blob);

  server.peers[0].socket->sendTextMessage(QStringLiteral("héllo ✓"));
  server.peers[0].socket->sendBinaryMessage(blob);
  // The binary message was sent last and WebSocket keeps the order, so once it is here the text
  // must be here as well.
  QTRY_COMPARE(seen->read([&] { return seen->binaries.size(); }), qsizetype(1));
  seen->read([&] {
    QCOMPARE(seen->texts, QStringList{QStringLiteral("héllo ✓")});
    QCOMPARE(seen->binaries[0], blob);
    QVERIFY(!seen->offThread);
    QVERIFY(!seen->wrongTask);
    QVERIFY(seen->ends.isEmpty());
  });
}

void TestWebSocketTask::sendsBeforeOpenAreHeldInOrder() {
  Server server;
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  // Completions run on the net thread, one at a time: no lock needed for the list.
  auto results = std::make_shared<QList<bool>>();
  auto sent = [results](const WebSocketTask::Ptr&, bool ok) { results->append(ok); };
  // Sent before resume(), when there is no connection yet: the message has to be held and still
  // come out first.
  task->sendText(QStringLiteral("before resume"), sent);
  task->resume(seen, recordInto(seen));
  // Odd numbers go as binary with a size that grows, 1001 bytes for 1 up to 19001 for 19, and even
  // ones as text, so a swap between the two kinds or a cut message would show.
  for (int i = 0; i < 20; ++i) {
    if (i % 2)
      task->sendBinary(QByteArray(1 + i * 1000, char(i)), sent);
    else
      task->sendText(QString::number(i), sent);
  }
  QTRY_COMPARE(server.peers.size(), size_t(1));
  // Twenty from the loop and the one sent before resume().
  QTRY_COMPARE(server.peers[0].messages.size(), qsizetype(21));
  const auto& m = server.peers[0].messages;
  QCOMPARE(m[0].toString(), QStringLiteral("before resume"));
  for (int i = 0; i < 20; ++i) {
    // Message i sits at i + 1, behind the one sent before resume().
    if (i % 2)
      QCOMPARE(m[i + 1].toByteArray(), QByteArray(1 + i * 1000, char(i)));
    else
      QCOMPARE(m[i + 1].toString(), QString::number(i));
  }
  QTRY_COMPARE(seen->read([&] { return results->size(); }), qsizetype(21));
  QVERIFY(!results->contains(false));

  // A message larger than the socket's buffers completes once it has gone out whole.
  const QByteArray big(3 << 20, 'b');
  task->sendBinary(big, sent);
  // The 22nd completion belongs to the big message, so last() below is its result.
  QTRY_COMPARE(seen->read([&] { return results->size(); }), qsizetype(22));
  QVERIFY(results->last());
  QTRY_COMPARE(server.peers[0].messages.size(), qsizetype(22));
  QCOMPARE(server.peers[0].messages.last().toByteArray(), big);
}

void TestWebSocketTask::closeCodeReachesServer_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("reason");
  QTest::newRow("normal") << 1000 << QString();
  QTest::newRow("going away") << 1001 << QString();
  // Codes from 4000 to 4999 are left to applications by the WebSocket standard; this row also
  // checks that the reason text travels with the code.
  QTest::newRow("application code with reason") << 4001 << QStringLiteral("bye");
}

void TestWebSocketTask::closeCodeReachesServer() {
  QFETCH(int, code);
  QFETCH(QString, reason);
  Server server;
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  task->resume(seen, recordInto(seen));
  task->sendText(QStringLiteral("last words"));
  // Called straight after the send, without waiting for the socket to open. The close must queue
  // behind the held text; if it overtook it, the server would miss the last words.
  task->close(code, reason);
  QTRY_COMPARE(server.peers.size(), size_t(1));
  QTRY_VERIFY(server.peers[0].gone);
  QCOMPARE(server.peers[0].closeCode, code);
  QCOMPARE(server.peers[0].socket->closeReason(), reason);
  QCOMPARE(server.peers[0].messages, QList<QVariant>{QStringLiteral("last words")});
  // Our own close is also the end of the socket: reported once.
  QTRY_COMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
  // A send after the end is dropped and says so.
  auto result = std::make_shared<std::atomic<int>>(-1);
  // The result starts at -1 and becomes 0 or 1 when the completion runs, so waiting for 0 tells a
  // refused send from a completion that did not come.
  task->sendText(QStringLiteral("too late"), [result](const WebSocketTask::Ptr&, bool ok) { *result = ok; });
  QTRY_COMPARE(result->load(), 0);
  // The late send must not cause a second end report.
  QCOMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
}

void TestWebSocketTask::peerEndIsReportedOnce_data() {
  QTest::addColumn<bool>("abort");
  QTest::addColumn<int>("closeCode");
  QTest::newRow("peer closes with 1001") << false << 1001;
  QTest::newRow("peer closes with 4000") << false << 4000;
  // The 0 is only a filler: a dropped connection is checked for an error and not for a close code.
  QTest::newRow("peer drops the connection") << true << 0;
}

void TestWebSocketTask::peerEndIsReportedOnce() {
  QFETCH(bool, abort);
  QFETCH(int, closeCode);
  Server server;
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(seen->read([&] { return seen->opened; }), 1);
  // Client and server learn of the connection separately, so both are awaited before the peer's
  // socket is touched.
  QTRY_COMPARE(server.peers.size(), size_t(1));
  auto answer = std::make_shared<std::atomic<int>>(0);  // 1 answered, 2 told no answer
  if (abort) {
    // abort() drops the connection without a closing handshake, so the client gets no close code
    // from the peer.
    server.peers[0].socket->abort();
  } else {
    server.peers[0].socket->close(QWebSocketProtocol::CloseCode(closeCode));
  }
  QTRY_COMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
  // A ping on an ended task must still be called back, with no value; otherwise its caller would
  // wait forever.
  task->ping([answer](const WebSocketTask::Ptr&, std::optional<double> t) { *answer = t ? 1 : 2; });
  QTRY_COMPARE(answer->load(), 2);
  seen->read([&] {
    if (!abort) QCOMPARE(seen->ends[0].closeCode, closeCode);
    else QVERIFY(seen->ends[0].error.has_value());
    QVERIFY(!seen->offThread);
  });
  // Nothing more comes later, whatever else happens to the task.
  task->close();
  // Gives a wrong second report time to arrive before the count is checked again.
  QTest::qWait(50);
  QCOMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
}

void TestWebSocketTask::largestMessage_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<bool>("accepted");
  constexpr qint64 k4MiB = 4 << 20;  // the session socket's limit
  // 4 << 20 is 4194304 bytes, which must still pass; the next row's 4194305 must not.
  QTest::newRow("exactly the limit") << k4MiB << true;
  QTest::newRow("one byte over") << k4MiB + 1 << false;
}

void TestWebSocketTask::largestMessage() {
  QFETCH(qint64, size);
  QFETCH(bool, accepted);
  Server server;
  auto seen = std::make_shared<Seen>();
  // Only the client has the 4 MiB limit; the server's own is 64 MiB, so a refusal can only come
  // from the task.
  auto task = WebSocketTask::create(server.url(), {.maxMessageSize = 4 << 20});
  seen->task = task.get();
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(server.peers.size(), size_t(1));
  QTRY_COMPARE(seen->read([&] { return seen->opened; }), 1);
  server.peers[0].socket->sendBinaryMessage(QByteArray(size, 'a'));
  // Marks the end of the large message: if it arrives, the one before it has been dealt with, and
  // after a refusal it must not be delivered either.
  server.peers[0].socket->sendTextMessage(QStringLiteral("after"));
  if (accepted) {
    QTRY_COMPARE(seen->read([&] { return seen->texts.size(); }), qsizetype(1));
    seen->read([&] {
      QCOMPARE(seen->binaries.size(), qsizetype(1));
      QCOMPARE(seen->binaries[0].size(), size);
      QVERIFY(seen->ends.isEmpty());
    });
  } else {
    QTRY_COMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
    // The refusal has to reach the peer as well, not just be reported to the owner.
    QTRY_VERIFY(server.peers[0].gone);
    seen->read([&] {
      QVERIFY(seen->binaries.isEmpty());
      QVERIFY(seen->texts.isEmpty());
      // The task reports the code for a message that is too big, 1009 in the WebSocket standard.
      QCOMPARE(seen->ends[0].closeCode, int(QWebSocketProtocol::CloseCodeTooMuchData));
    });
  }
}

void TestWebSocketTask::pingIsAnswered() {
  Server server;
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(seen->read([&] { return seen->opened; }), 1);
  auto trips = std::make_shared<QList<double>>();
  auto early = std::make_shared<std::atomic<bool>>(false);
  // All three pings are under way together, so each callback has to be matched to its own answer.
  for (int i = 0; i < 3; ++i) {
    task->ping([trips, seen](const WebSocketTask::Ptr&, std::optional<double> t) {
      std::lock_guard g(seen->lock);
      // A missing answer is stored as -1, which the check for t >= 0 below then catches.
      trips->append(t ? *t : -1);
    });
  }
  QTRY_COMPARE(seen->read([&] { return trips->size(); }), qsizetype(3));
  for (double t : *trips) QVERIFY2(t >= 0, "every ping has its answer");

  // A ping made before the socket opened goes out, and is answered, once it opens.
  auto fresh = WebSocketTask::create(server.url());
  fresh->ping([early](const WebSocketTask::Ptr&, std::optional<double> t) { *early = t.has_value(); });
  // Resumed with no handlers at all: the task must work without them. Recording handlers would
  // also flag this task as the wrong one, since the record expects the first.
  fresh->resume(seen, {});
  QTRY_VERIFY(early->load());
}

void TestWebSocketTask::goneOwnerGetsNothing() {
  Server server;
  auto seen = std::make_shared<Seen>();
  Seen* raw = seen.get();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  // The owner is a separate token: the record outlives it so it can be read.
  auto owner = std::make_shared<int>(0);
  // The owner and the record differ here, so dropping the owner leaves a record that can show
  // whether anything was still delivered.
  task->resume(owner, recordInto(seen));
  QTRY_COMPARE(raw->read([&] { return raw->opened; }), 1);
  QTRY_COMPARE(server.peers.size(), size_t(1));
  // Done only after the opening was recorded, which shows that the handlers did work while the
  // owner lived.
  owner.reset();
  server.peers[0].socket->sendTextMessage(QStringLiteral("anyone?"));
  server.peers[0].socket->sendBinaryMessage(QByteArray(32, 'x'));
  server.peers[0].socket->close();
  // The socket still works for the task itself: it ends, silently.
  QTRY_VERIFY(server.peers[0].gone);
  // Nothing is expected, so there is no condition to wait for; the pause gives stray callbacks
  // time to appear.
  QTest::qWait(50);
  raw->read([&] {
    QVERIFY(raw->texts.isEmpty());
    QVERIFY(raw->binaries.isEmpty());
    QVERIFY(raw->ends.isEmpty());
  });
}

void TestWebSocketTask::droppedTaskClosesItsSocket() {
  Server server;
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(server.url());
  seen->task = task.get();
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(seen->read([&] { return seen->opened; }), 1);
  QTRY_COMPARE(server.peers.size(), size_t(1));
  // Drops the test's only shared pointer without calling close(). The owner stays alive, so the
  // silence checked below comes from dropping the task and not from a missing owner.
  task.reset();
  QTRY_VERIFY(server.peers[0].gone);
  // The peer gets a proper close with code 1001 rather than a cut connection.
  QCOMPARE(server.peers[0].closeCode, int(QWebSocketProtocol::CloseCodeGoingAway));
  seen->read([&] { QVERIFY(seen->ends.isEmpty()); });
}

void TestWebSocketTask::refusedConnectionEnds() {
  QUrl url;
  {
    // Listening and then going out of scope leaves a port with no listener, so the connection is
    // refused.
    Server gone;  // a port that was just free again
    url = gone.url();
  }
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(url);
  seen->task = task.get();
  auto sent = std::make_shared<std::atomic<int>>(-1);
  task->sendText(QStringLiteral("held"), [sent](const WebSocketTask::Ptr&, bool ok) { *sent = ok; });
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
  // Checked without waiting: the held send must have been told of its failure by the time the end
  // is reported.
  QCOMPARE(sent->load(), 0);
  seen->read([&] {
    QCOMPARE(seen->opened, 0);
    QVERIFY(seen->ends[0].error.has_value());
    // No close handshake took place, so the code stays 0 and the error alone explains the end.
    QCOMPARE(seen->ends[0].closeCode, 0);
  });
}

void TestWebSocketTask::unansweredHandshakeTimesOut() {
  // A peer that takes the connection and never answers the handshake.
  QTcpServer silent;
  // The system completes the TCP connection for a listening socket by itself, so only the
  // WebSocket handshake goes unanswered.
  QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
  auto seen = std::make_shared<Seen>();
  auto task = WebSocketTask::create(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws3/voice").arg(silent.serverPort())),
                                    {.openTimeout = 0.3});
  seen->task = task.get();
  auto pinged = std::make_shared<std::atomic<int>>(-1);
  task->ping([pinged](const WebSocketTask::Ptr&, std::optional<double> t) { *pinged = t.has_value(); });
  task->resume(seen, recordInto(seen));
  QTRY_COMPARE(seen->read([&] { return seen->ends.size(); }), qsizetype(1));
  // 0 means called back without a value. As with a held send, this must have happened before the
  // end is reported.
  QCOMPARE(pinged->load(), 0);
  seen->read([&] {
    QCOMPARE(seen->opened, 0);
    // The exact error matters here: it tells a handshake that ran out of time from a refused
    // connection.
    QCOMPARE(seen->ends[0].error, std::optional(QAbstractSocket::SocketTimeoutError));
  });
}

QTEST_GUILESS_MAIN(TestWebSocketTask)
#include "tst_websocket_task.moc"
