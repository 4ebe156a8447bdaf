// The voice link against the test studio's "ws3/voice": one connection per
// address, at most three messages waiting, the reopen one second after a
// failure (and none after a stop), the open given up after 8 s, addresses of
// other schemes, and incoming messages that change nothing.
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "TestStudio.h"
#include "media/VoiceLink.h"
#include "platform/NetThread.h"

#include <condition_variable>
#include <mutex>

namespace {
using Kind = StudioConnection::Kind;

// Holds the net thread (where sockets write) until released, so messages
// handed to the socket stay unconfirmed.
class NetHold {
public:
  NetHold() {
    NetThread::post([this] {
      std::unique_lock g(m);
      held = true;
      cv.notify_all();
      cv.wait(g, [this] { return released; });
    });
    std::unique_lock g(m);
    cv.wait(g, [this] { return held; });
  }
  ~NetHold() { release(); }
  void release() {
    std::lock_guard g(m);
    released = true;
    cv.notify_all();
  }

private:
  std::mutex m;
  std::condition_variable cv;
  bool held = false, released = false;
};
}  // namespace

class VoiceLinkTest : public QObject {
  Q_OBJECT
  TestStudio* studio = nullptr;

  QUrl voiceUrl(int id = 7, const QString& scheme = "ws") const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/s/CODE/ws3/voice?v=ABCDEFGH-1&id=%3")
                    .arg(scheme)
                    .arg(studio->port())
                    .arg(id));
  }
  int voiceCount() const { return int(studio->connections(Kind::voice).size()); }
  int openVoice() const {
    int n = 0;
    for (auto* c : studio->connections(Kind::voice)) n += c->isOpen();
    return n;
  }
  QList<QByteArray> allVoiceMessages() const {
    QList<QByteArray> out;
    for (auto* c : studio->connections(Kind::voice)) out += c->binaries();
    return out;
  }

private slots:
  void init() {
    TestStudio::Options o;
    o.sound.reset();
    studio = new TestStudio(o, this);
    QVERIFY(studio->start());
  }
  void cleanup() {
    delete studio;
    studio = nullptr;
  }

  void oneConnectionPerAddress();
  void sendWhileDownQueuesNothing();
  void atMostThreeWaiting();
  void messagesCutOffByAStopAreNotCounted();
  void reopensOneSecondAfterAFailure_data();
  void reopensOneSecondAfterAFailure();
  void stopPreventsTheReopen();
  void unansweredOpenGivesUp();
  void otherSchemesOpenNothing_data();
  void otherSchemesOpenNothing();
  void incomingMessagesAreIgnored();
  void largeIncomingMessagesAreIgnored_data();
  void largeIncomingMessagesAreIgnored();
};

void VoiceLinkTest::oneConnectionPerAddress() {
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  link.connect(voiceUrl());
  link.drain();
  QTest::qWait(300);
  QCOMPARE(voiceCount(), 1);
  QVERIFY(link.up.get());
  QCOMPARE(studio->latest(Kind::voice)->query().queryItemValue("id"), QString("7"));

  // Another address: the old connection goes, a new one opens, and the old
  // one's end changes nothing.
  const int before = link.generation();
  link.connect(voiceUrl(8));
  QTRY_COMPARE(voiceCount(), 2);
  QTRY_VERIFY(!studio->connections(Kind::voice).first()->isOpen());
  QTRY_VERIFY(link.up.get());
  link.drain();
  QCOMPARE(link.generation(), before + 1);
  QCOMPARE(studio->latest(Kind::voice)->query().queryItemValue("id"), QString("8"));
  QVERIFY(link.send("OPUM-after"));
  QTRY_COMPARE(studio->latest(Kind::voice)->binaries(), QList<QByteArray>{"OPUM-after"});
  QCOMPARE(voiceCount(), 2);
}

void VoiceLinkTest::sendWhileDownQueuesNothing() {
  VoiceLink link;
  QVERIFY(!link.send("early"));
  QCOMPARE(link.waiting.get(), 0);
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  link.stop();
  link.drain();
  QVERIFY(!link.send("late"));
  QCOMPARE(link.waiting.get(), 0);
  QTest::qWait(200);
  QVERIFY(allVoiceMessages().isEmpty());
}

void VoiceLinkTest::atMostThreeWaiting() {
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  {
    NetHold hold;  // nothing reaches the network: nothing is confirmed
    for (const QByteArray m : {"one", "two", "three", "four"}) QVERIFY(link.send(m));
    link.drain();
    QCOMPARE(link.waiting.get(), VoiceLink::kMaxWaiting);
  }
  QTRY_COMPARE(link.waiting.get(), 0);
  QTRY_COMPARE(allVoiceMessages().size(), 3);
  QCOMPARE(allVoiceMessages(), (QList<QByteArray>{"one", "two", "three"}));
  // Confirmed: the next message goes again.
  QVERIFY(link.send("five"));
  QTRY_COMPARE(allVoiceMessages().size(), 4);
  QCOMPARE(allVoiceMessages().last(), QByteArray("five"));
}

// Messages still unsent when the link lets its connection go are forgotten by
// the socket without a completion: they must not stay counted, or the link
// would never send again.
void VoiceLinkTest::messagesCutOffByAStopAreNotCounted() {
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  {
    NetHold hold;
    QVERIFY(link.send("cut-1"));
    QVERIFY(link.send("cut-2"));
    link.drain();
    link.stop();
    link.drain();
  }
  QTRY_COMPARE(link.waiting.get(), 0);
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  for (const QByteArray m : {"a", "b", "c"}) QVERIFY(link.send(m));
  QTRY_COMPARE(studio->latest(Kind::voice)->binaries(), (QList<QByteArray>{"a", "b", "c"}));
}

void VoiceLinkTest::reopensOneSecondAfterAFailure_data() {
  QTest::addColumn<bool>("dropped");  // vanishes without a close frame, or closes
  QTest::newRow("closed by the studio") << false;
  QTest::newRow("dropped") << true;
}

void VoiceLinkTest::reopensOneSecondAfterAFailure() {
  QFETCH(bool, dropped);
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  QElapsedTimer sinceFailure;
  // Unconfirmed messages lost with their connection do not stay counted.
  {
    NetHold hold;
    sinceFailure.start();  // the link learns of the failure only after the hold
    QVERIFY(link.send("lost-1"));
    QVERIFY(link.send("lost-2"));
    link.drain();
    QCOMPARE(link.waiting.get(), 2);
    auto* c = studio->latest(Kind::voice);
    if (dropped) {
      c->drop();
    } else {
      c->close(1000);
    }
  }
  QTRY_VERIFY(!link.up.get());
  QTRY_COMPARE_WITH_TIMEOUT(voiceCount(), 2, 5000);
  // A second after the failure: not at once, and long before a listener would
  // notice their voice gone for good (3 s is the bound for a loaded machine).
  const qint64 reopenedAfter = sinceFailure.elapsed();
  QVERIFY2(reopenedAfter >= 800 && reopenedAfter < 3000, qPrintable(QString("%1 ms").arg(reopenedAfter)));
  QTRY_VERIFY(link.up.get());
  QTRY_COMPARE(link.waiting.get(), 0);
  QVERIFY(link.send("again"));
  QTRY_COMPARE(studio->latest(Kind::voice)->binaries(), QList<QByteArray>{"again"});
}

void VoiceLinkTest::stopPreventsTheReopen() {
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  studio->latest(Kind::voice)->drop();
  QTRY_VERIFY(!link.up.get());
  link.stop();
  link.drain();
  QVERIFY(!link.url());
  QTest::qWait(1600);  // past the reopen's second
  QCOMPARE(voiceCount(), 1);
  QVERIFY(!link.up.get());
}

// A studio that takes the connection and never answers its handshake: the link
// gives it up after 8 s (not sooner: a slow studio still gets through) and opens
// again a second later.
void VoiceLinkTest::unansweredOpenGivesUp() {
  QTcpServer silent;
  QVERIFY(silent.listen(QHostAddress::LocalHost));
  int taken = 0;
  QElapsedTimer sinceFirst;
  connect(&silent, &QTcpServer::newConnection, this, [&] {
    while (QTcpSocket* s = silent.nextPendingConnection()) {
      s->setParent(&silent);
      if (taken++ == 0) sinceFirst.start();
    }
  });
  VoiceLink link;
  link.connect(QUrl(QStringLiteral("ws://127.0.0.1:%1/s/CODE/ws3/voice?id=7").arg(silent.serverPort())));
  QTRY_COMPARE(taken, 1);
  QTRY_COMPARE_WITH_TIMEOUT(taken, 2, 15000);
  const qint64 after = sinceFirst.elapsed();
  QVERIFY2(after >= 8000 && after < 12000, qPrintable(QString("%1 ms").arg(after)));
  QVERIFY(!link.up.get());
}

void VoiceLinkTest::otherSchemesOpenNothing_data() {
  QTest::addColumn<QString>("scheme");
  QTest::newRow("http") << "http";
  QTest::newRow("https") << "https";
  QTest::newRow("ftp") << "ftp";
}

void VoiceLinkTest::otherSchemesOpenNothing() {
  QFETCH(QString, scheme);
  VoiceLink link;
  link.connect(voiceUrl(7, scheme));
  link.drain();
  QCOMPARE(link.url(), std::optional<QUrl>(voiceUrl(7, scheme)));
  QCOMPARE(link.generation(), 1);
  QTest::qWait(1500);  // no retry either
  link.drain();
  QCOMPARE(link.generation(), 1);
  QCOMPARE(voiceCount(), 0);
  QVERIFY(!link.send("x"));
  // A later connect with a good address opens as usual.
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
}

void VoiceLinkTest::incomingMessagesAreIgnored() {
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  auto* c = studio->latest(Kind::voice);
  c->sendText(R"({"type":"hello"})");
  c->sendBinary(QByteArray(70000, 'x'));
  QTest::qWait(300);
  QVERIFY(link.up.get());
  QVERIFY(link.send("after"));
  QTRY_COMPARE(c->binaries(), QList<QByteArray>{"after"});
  QCOMPARE(voiceCount(), 1);
}

void VoiceLinkTest::largeIncomingMessagesAreIgnored_data() {
  QTest::addColumn<bool>("binary");
  QTest::addColumn<int>("size");
  QTest::newRow("binary, a byte over 1 MiB") << true << (1 << 20) + 1;
  QTest::newRow("text, 2 MiB") << false << (2 << 20);
  QTest::newRow("binary, 8 MiB") << true << (8 << 20);
}

// However large a message from the studio, the link reads it, drops it and stays up.
void VoiceLinkTest::largeIncomingMessagesAreIgnored() {
  QFETCH(bool, binary);
  QFETCH(int, size);
  VoiceLink link;
  link.connect(voiceUrl());
  QTRY_VERIFY(link.up.get());
  auto* c = studio->latest(Kind::voice);
  if (binary) {
    c->sendBinary(QByteArray(size, 'x'));
  } else {
    c->sendText(QString(size, QLatin1Char('y')));
  }
  QTest::qWait(1500);  // a link taken down would be back by now, on a new connection
  QVERIFY(c->isOpen());
  QCOMPARE(voiceCount(), 1);
  QVERIFY(link.up.get());
  QVERIFY(link.send("after"));
  QTRY_COMPARE(c->binaries(), QList<QByteArray>{"after"});
}

QTEST_MAIN(VoiceLinkTest)
#include "tst_voice_link.moc"
