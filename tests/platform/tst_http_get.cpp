// HTTP GET on the net thread against a real HTTP responder on 127.0.0.1.
#include "platform/HttpGet.h"
#include "platform/NetThread.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <mutex>

namespace {

// Answers every request with one canned response, read from the test's thread.
class Responder : public QObject {
public:
  // `answer` empty: say nothing and keep the connection open; "close": hang up;
  // "trickle": a response head, then a space every few milliseconds, for ever.
  explicit Responder(QByteArray answer) : answer_(std::move(answer)) {
    QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        s->setParent(this);
        auto head = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
          *head += s->readAll();
          if (!head->contains("\r\n\r\n")) return;
          requests << head->left(head->indexOf("\r\n"));
          if (answer_ == "close") {
            s->close();
          } else if (answer_ == "trickle") {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
            auto* drip = new QTimer(s);
            connect(drip, &QTimer::timeout, s, [s] { s->write(" "); });
            drip->start(5);
          } else if (!answer_.isEmpty()) {
            s->write(answer_);
            s->disconnectFromHost();
          }
        });
      }
    });
  }
  QUrl url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery));
  }
  QList<QByteArray> requests;

private:
  QTcpServer server_;
  QByteArray answer_;
};

QByteArray response(int status, const QByteArray& reason, const QByteArray& body, bool announced = true) {
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: application/json\r\n" +
         (announced ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : QByteArray()) +
         "Connection: close\r\n\r\n" + body;
}

// The largest body the tests accept, and one just past it that is still valid JSON.
constexpr qint64 kCap = 4096;
const QByteArray kPastCap = QByteArray(kCap, ' ') + "{}";

// Written by the callback on the net thread and read by the test's thread, hence the lock. It also
// serves as the owner given to HttpGet::start.
struct Outcome {
  std::mutex lock;
  int calls = 0;
  bool onNetThread = false;
  HttpGet::Reply reply;
};

}  // namespace

class TestHttpGet : public QObject {
  Q_OBJECT

private slots:
  void answers_data();
  void answers();
  void goneOwnerGetsNothing();
};

void TestHttpGet::answers_data() {
  QTest::addColumn<QByteArray>("answer");
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("hasBody");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("failed");
  const QByteArray json = R"({"live":true,"url":"http://127.0.0.1/s/abc"})";
  QTest::newRow("ok") << response(200, "OK", json) << 200 << true << json << false;
  QTest::newRow("not found keeps its body") << response(404, "Not Found", "nope") << 404 << true
                                            << QByteArray("nope") << true;
  QTest::newRow("hung up without an answer") << QByteArray("close") << 0 << false << QByteArray() << true;
  QTest::newRow("no answer until the timeout") << QByteArray() << 0 << false << QByteArray() << true;
  QTest::newRow("exactly the cap") << response(200, "OK", QByteArray(kCap, ' ')) << 200 << true
                                   << QByteArray(kCap, ' ') << false;
  // Refused without a body, whether the length told it or the bytes did.
  QTest::newRow("announced past the cap") << response(200, "OK", kPastCap) << 200 << false << QByteArray() << true;
  QTest::newRow("running past the cap unannounced")
      << response(200, "OK", kPastCap, false) << 200 << false << QByteArray() << true;
  // Bytes keep coming, so the wait for silence never ends it: the whole answer's time does.
  QTest::newRow("endless trickle") << QByteArray("trickle") << 200 << false << QByteArray() << true;
}

void TestHttpGet::answers() {
  QFETCH(QByteArray, answer);
  QFETCH(int, status);
  QFETCH(bool, hasBody);
  QFETCH(QByteArray, body);
  QFETCH(bool, failed);
  Responder responder(answer);
  auto outcome = std::make_shared<Outcome>();
  Outcome* o = outcome.get();
  constexpr double kShortTimeout = 2.0;  // the silent responder would otherwise hold us
  HttpGet::start(responder.url(QStringLiteral("/?status=1&u=my%20studio")), outcome,
                 [o](const HttpGet::Reply& r) {
                   std::lock_guard g(o->lock);
                   ++o->calls;
                   o->onNetThread = NetThread::isCurrent();
                   o->reply = r;
                 },
                 kShortTimeout, kCap);
  QTRY_COMPARE(([o] { std::lock_guard g(o->lock); return o->calls; }()), 1);
  // The access manager may try a GET again once when the peer hangs up on it.
  QVERIFY(!responder.requests.isEmpty());
  for (const QByteArray& r : responder.requests) QCOMPARE(r, QByteArray("GET /?status=1&u=my%20studio HTTP/1.1"));
  std::lock_guard g(o->lock);
  QVERIFY(o->onNetThread);
  QCOMPARE(o->reply.status, status);
  QCOMPARE(o->reply.body.has_value(), hasBody);
  if (hasBody) QCOMPARE(*o->reply.body, body);
  QCOMPARE(!o->reply.error.isEmpty(), failed);
}

void TestHttpGet::goneOwnerGetsNothing() {
  Responder responder(response(200, "OK", "{}"));
  auto owner = std::make_shared<int>(0);
  auto calls = std::make_shared<std::atomic<int>>(0);
  HttpGet::start(responder.url(QStringLiteral("/")), owner, [calls](const HttpGet::Reply&) { ++*calls; });
  // The responder answers from this thread's event loop, which has not run since the request
  // began, so the owner is certainly gone before any answer can be sent.
  owner.reset();
  QTRY_COMPARE(responder.requests.size(), qsizetype(1));
  // A second look-up with a live owner shows the first one's answer has had its time.
  auto live = std::make_shared<int>(0);
  auto after = std::make_shared<std::atomic<int>>(0);
  HttpGet::start(responder.url(QStringLiteral("/")), live, [after](const HttpGet::Reply&) { ++*after; });
  QTRY_COMPARE(after->load(), 1);
  // The counters are shared with the callbacks, so a late call would still have a valid one to
  // raise.
  QCOMPARE(calls->load(), 0);
}

QTEST_GUILESS_MAIN(TestHttpGet)
#include "tst_http_get.moc"
