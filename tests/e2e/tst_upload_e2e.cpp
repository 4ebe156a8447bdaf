// Sending files to the test studio over real WebSockets: a file arrives whole and
// byte-equal with its progress notes, the studio's refusal, local rejections, a
// connection that vanishes mid-upload, dropped items queued one after the other,
// a studio that answers out of turn, and what leaving ends.
#include "SessionStudio.h"

#include "session/DropItem.h"

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

using Kind = StudioConnection::Kind;

const QString kSent = QStringLiteral("sent to the studio");
const QString kInterrupted = QStringLiteral("The transfer was interrupted. Try again.");
constexpr qint64 kLimit = 209715200;  // the largest file the studio takes

TestStudio::Options quiet() {
  TestStudio::Options o;
  o.sound.reset();  // no audio: these tests are about the upload socket
  o.pictures = false;
  return o;
}

QByteArray randomBytes(qint64 n) {
  QByteArray b(n, Qt::Uninitialized);
  for (qint64 i = 0; i < n; ++i) b[i] = char(QRandomGenerator::global()->bounded(256));
  return b;
}

// Every note the file lines show, in order, with repeats of the same note dropped.
struct NoteLog {
  QStringList notes;
  explicit NoteLog(Session& s) {
    QObject::connect(&s, &Session::messagesChanged, &s, [this, &s] {
      for (const Session::Msg& m : s.messages())
        if (m.mine && m.note && (notes.isEmpty() || notes.last() != *m.note)) notes << *m.note;
    });
  }
};

struct Uploads : SessionStudio {
  explicit Uploads(TestStudio::Options o = quiet()) : SessionStudio(std::move(o)) {
    session->setName("Ann");
    join();
  }
  QString file(const QString& name, const QByteArray& data) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  // A file of `size` bytes without writing them (a hole).
  QString sparse(const QString& name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size)) qFatal("cannot make %s", qPrintable(path));
    return path;
  }
  const Session::Msg& line(int i = -1) const {
    const auto& m = session->messages();
    return m[i < 0 ? m.size() + i : i];
  }
};

}  // namespace

class UploadE2E : public QObject {
  Q_OBJECT

private slots:
  void arrivesWhole_data();
  void arrivesWhole();
  void studioRefuses();
  void rejected_data();
  void rejected();
  void interruptedAtTheLimit();
  void oneAtATime();
  void droppedItemsGoInTurn();
  void refusedDrop();
  void studioOutOfTurn();
  void leavingEndsTheUpload();
  void dropsOfASessionLeftGoNowhere_data();
  void dropsOfASessionLeftGoNowhere();
};

void UploadE2E::arrivesWhole_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<QStringList>("notes");
  QTest::newRow("one byte") << qint64(1) << QStringList{"sending…", "sending 100%", kSent};
  QTest::newRow("one whole chunk") << qint64(49152) << QStringList{"sending…", "sending 100%", kSent};
  QTest::newRow("a byte past a chunk") << qint64(49153) << QStringList{"sending…", "sending 99%", "sending 100%", kSent};
  QTest::newRow("seven chunks") << qint64(300000)
                                << QStringList{"sending…",    "sending 16%", "sending 32%", "sending 49%",
                                               "sending 65%", "sending 81%", "sending 98%", "sending 100%", kSent};
}

void UploadE2E::arrivesWhole() {
  QFETCH(qint64, size);
  QFETCH(QStringList, notes);
  Uploads f;
  Session& s = *f.session;
  NoteLog log(s);
  const QByteArray data = randomBytes(size);
  s.sendFile(QUrl::fromLocalFile(f.file("take 3.wav", data)));

  QCOMPARE(s.messages().size(), 1);
  QCOMPARE(f.line().who, QString("You"));
  QCOMPARE(f.line().text, QString("take 3.wav"));
  QVERIFY(f.line().mine);
  QCOMPARE(f.line().size, size);
  QCOMPARE(f.line().progress, std::optional<double>(0.0));
  QVERIFY(s.sending());

  QTRY_COMPARE(f.studio.files().size(), 1);
  const UploadReceiver::File got = f.studio.files().first();
  QCOMPARE(got.name, QString("take 3.wav"));
  QCOMPARE(got.who, QString("Ann"));
  QCOMPARE(got.size, size);
  QVERIFY(got.data == data);
  QTRY_COMPARE(f.line().note, std::optional<QString>(kSent));
  QCOMPARE(f.line().progress, std::nullopt);
  QVERIFY(!s.sending());
  QCOMPARE(log.notes, notes);

  // The socket's address: the session's query, a fresh tag, and a normal close at the end.
  StudioConnection* up = f.studio.latest(Kind::upload);
  QCOMPARE(up->path(), QString("/ws3/up"));
  QCOMPARE(up->query().queryItemValue("v").size(), 10);
  QVERIFY(up->query().queryItemValue("v") != s.mainV);
  QTRY_VERIFY(!up->isOpen());
  QCOMPARE(up->closeCode(), 1000);
  QCOMPARE(up->binaries().size(), int((size + 49151) / 49152));
}

void UploadE2E::studioRefuses() {
  TestStudio::Options o = quiet();
  o.uploadRefusal = QStringLiteral("The studio takes no files right now.");
  Uploads f(o);
  Session& s = *f.session;
  s.sendFile(QUrl::fromLocalFile(f.file("mix.wav", randomBytes(1000))));
  QTRY_COMPARE(f.line().note, std::optional<QString>(o.uploadRefusal));
  QCOMPARE(f.line().progress, std::nullopt);
  QVERIFY(!s.sending());
  StudioConnection* up = f.studio.latest(Kind::upload);
  QTRY_VERIFY(!up->isOpen());
  QVERIFY(up->binaries().isEmpty());
  QVERIFY(f.studio.files().isEmpty());
}

void UploadE2E::rejected_data() {
  QTest::addColumn<qint64>("size");  // -1: no file at all; -2: a file with a size that cannot be read
  QTest::addColumn<QString>("note");
  QTest::newRow("empty") << qint64(0) << QString("That file is empty.");
  QTest::newRow("missing") << qint64(-1) << QString("That file is empty.");
  QTest::newRow("cannot be opened") << qint64(-2) << QString("Could not open that file.");
  QTest::newRow("a byte over the limit") << kLimit + 1 << QString("Larger than 200 MB, so it was not sent.");
}

void UploadE2E::rejected() {
  QFETCH(qint64, size);
  QFETCH(QString, note);
  Uploads f;
  Session& s = *f.session;
  // A write-only kernel attribute: it has a size, and not even the superuser
  // (as the tests run here) may open it for reading.
  const QString writeOnly = QStringLiteral("/sys/bus/pci/rescan");
  if (size == -2 && (!QFileInfo(writeOnly).isFile() || QFile(writeOnly).open(QIODevice::ReadOnly)))
    QSKIP("no file here that cannot be opened for reading");
  const QString path = size == -2 ? writeOnly : size < 0 ? f.dir.filePath("gone.wav") : f.sparse("big.wav", size);
  if (size == -2) size = QFileInfo(writeOnly).size();
  s.sendFile(QUrl::fromLocalFile(path));
  QCOMPARE(f.line().note, std::optional<QString>("sending…"));
  // A file picked before the refusal shows goes as usual: the refusal, which
  // ends on the main queue, frees nothing of it.
  const QByteArray next = randomBytes(300000);
  s.sendFile(QUrl::fromLocalFile(f.file("next.bin", next)));
  QCoreApplication::sendPostedEvents();  // the refusal's end; the studio (this thread) has not answered yet
  QCOMPARE(f.line(0).note, std::optional<QString>(note));
  QCOMPARE(f.line(0).progress, std::nullopt);
  QCOMPARE(f.line(0).size, std::max<qint64>(size, 0));
  QVERIFY(s.sending());
  QTRY_COMPARE(f.line(1).note, std::optional<QString>(kSent));
  QVERIFY(!s.sending());
  QTest::qWait(200);  // nothing is opened for the refused file, now or a little later
  QCOMPARE(f.studio.connections(Kind::upload).size(), 1);
  QCOMPARE(f.studio.files().first().data, next);
}

// Exactly the limit is sent; the studio vanishing mid-upload interrupts it, and
// the next queued file goes after it.
void UploadE2E::interruptedAtTheLimit() {
  Uploads f;
  Session& s = *f.session;
  const QByteArray next = randomBytes(5000);
  QSignalSpy opened(&f.studio, &TestStudio::connectionOpened);
  s.dropQueue << QUrl::fromLocalFile(f.file("next.txt", next));
  s.sendFile(QUrl::fromLocalFile(f.sparse("limit.wav", kLimit)));
  QVERIFY(s.sending());
  QTRY_VERIFY(f.studio.latest(Kind::upload));
  StudioConnection* up = f.studio.latest(Kind::upload);
  QTRY_VERIFY(!up->binaries().isEmpty());
  QCOMPARE(up->texts("file").first().value("size").toInteger(), kLimit);
  up->drop();
  QTRY_COMPARE(s.messages().first().note, std::optional<QString>(kInterrupted));
  QCOMPARE(s.messages().first().progress, std::nullopt);

  QTRY_COMPARE(f.studio.files().size(), 1);
  QCOMPARE(f.studio.files().first().data, next);
  QTRY_COMPARE(f.line().note, std::optional<QString>(kSent));
  QCOMPARE(s.messages().size(), 2);
  QVERIFY(s.dropQueue.isEmpty());
}

// A file picked while another is on its way is neither sent nor queued.
void UploadE2E::oneAtATime() {
  Uploads f;
  Session& s = *f.session;
  s.sendFile(QUrl::fromLocalFile(f.file("a.txt", randomBytes(100000))));
  s.sendFile(QUrl::fromLocalFile(f.file("b.txt", randomBytes(10))));
  QCOMPARE(s.messages().size(), 1);
  QTRY_COMPARE(f.studio.files().size(), 1);
  QTRY_VERIFY(!s.sending());
  QTest::qWait(200);
  QCOMPARE(f.studio.files().size(), 1);
  QCOMPARE(f.studio.files().first().name, QString("a.txt"));
}

void UploadE2E::droppedItemsGoInTurn() {
  Uploads f;
  Session& s = *f.session;
  const QByteArray a = randomBytes(120000), b = randomBytes(7), c = "plain text";
  QList<DropItem> items;
  items << DropItem{QUrl::fromLocalFile(f.file("a.wav", a)), {}, {}, {}};
  // The drag suggests a name without the file's extension: the extension is added.
  items << DropItem{QUrl::fromLocalFile(f.file("scan.pdf", b)), {}, {}, "Contract"};
  items << DropItem{{}, c, "text/plain", {}};
  items << DropItem{QUrl("https://example.com/page"), {}, {}, {}};  // gives no file: dropped
  QVERIFY(s.handleDrop(items));
  QVERIFY(s.chatOpen());

  QTRY_COMPARE(f.studio.files().size(), 3);
  QCOMPARE(f.studio.files()[0].name, QString("a.wav"));
  QCOMPARE(f.studio.files()[0].data, a);
  QCOMPARE(f.studio.files()[1].name, QString("Contract.pdf"));
  QCOMPARE(f.studio.files()[1].data, b);
  QCOMPARE(f.studio.files()[2].name, QString("dropped.txt"));
  QCOMPARE(f.studio.files()[2].data, c);
  QTRY_VERIFY(!s.sending());
  QCOMPARE(s.messages().size(), 3);
  for (const Session::Msg& m : s.messages()) QCOMPARE(m.note, std::optional<QString>(kSent));
  // Each upload had a socket of its own, opened after the previous one ended.
  QCOMPARE(f.studio.connections(Kind::upload).size(), 3);
}

void UploadE2E::refusedDrop() {
  SessionStudio f(quiet());  // never joined: no session base yet
  Session& s = *f.session;
  QTemporaryDir dir;
  QFile file(dir.filePath("x.txt"));
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
  file.close();
  QVERIFY(!s.handleDrop(QList<DropItem>{DropItem{QUrl::fromLocalFile(file.fileName()), {}, {}, {}}}));
  QVERIFY(!s.chatOpen());
  Uploads joined;
  QVERIFY(!joined.session->handleDrop(QList<DropItem>{}));  // nothing dropped
  QVERIFY(!joined.session->chatOpen());
  QTest::qWait(200);
  QVERIFY(s.messages().isEmpty() && s.dropQueue.isEmpty());
  QVERIFY(joined.session->messages().isEmpty());
}

// A studio that says "ready" twice, counts nonsense and keeps talking after "done":
// the file goes once, the line shows only sound counts, and the end is no interruption.
void UploadE2E::studioOutOfTurn() {
  Uploads f;
  Session& s = *f.session;
  const QByteArray data = randomBytes(200000);
  QObject::connect(&f.studio, &TestStudio::connectionOpened, &f.studio, [](StudioConnection* c) {
    if (c->kind() != Kind::upload) return;
    QObject::connect(c, &StudioConnection::messageReceived, c, [c](StudioConnection*, const StudioConnection::Message& m) {
      if (m.binary || m.type() != QLatin1String("file")) return;
      // After the studio's own "ready" to the header.
      c->send({{"type", "file"}, {"ready", true}});
      c->send({{"type", "file"}, {"got", 1e300}});
      c->send({{"type", "file"}, {"got", -5}});
      c->send({{"type", "file"}, {"got", "12"}});
      c->send({{"type", "file"}, {"got", 1.5}});
      c->sendText("not json");
      c->sendBinary("\x01\x02");
    });
  });
  NoteLog log(s);
  s.sendFile(QUrl::fromLocalFile(f.file("x.bin", data)));
  QTRY_COMPARE(f.line().note, std::optional<QString>(kSent));
  StudioConnection* up = f.studio.latest(Kind::upload);
  QCOMPARE(f.studio.files().first().data, data);
  qint64 total = 0;
  for (const QByteArray& b : up->binaries()) total += b.size();
  QCOMPARE(total, qint64(data.size()));  // each chunk once
  for (const QString& n : log.notes)
    QVERIFY2(n == "sending…" || n == kSent || QRegularExpression("^sending (\\d|[1-9]\\d|100)%$").match(n).hasMatch(),
             qPrintable(n));
  // Replies after "done" are not read; the studio then drops the socket.
  up->send({{"type", "file"}, {"error", "late"}});
  up->drop();
  QTest::qWait(300);
  QCOMPARE(f.line().note, std::optional<QString>(kSent));
  QVERIFY(!s.sending());
}

// Leaving stops a running upload: the studio gets no file and the upload socket
// closes; the upload's end touches none of the next session's lines.
void UploadE2E::leavingEndsTheUpload() {
  Uploads f;
  Session& s = *f.session;
  s.sendFile(QUrl::fromLocalFile(f.file("long.wav", QByteArray(20'000'000, 'L'))));
  QTRY_VERIFY(f.studio.latest(Kind::upload));
  StudioConnection* up = f.studio.latest(Kind::upload);
  s.leave();
  QVERIFY(!s.sending());
  QVERIFY(s.messages().isEmpty());
  Session::Msg later;
  later.who = "Studio";
  later.text = "welcome back";
  s.setMessages({later});
  QTRY_VERIFY(!up->isOpen());
  QTest::qWait(200);  // an end on its way to the main thread has come by now
  QVERIFY(f.studio.files().isEmpty());
  QVERIFY(!s.sending());
  QCOMPARE(s.messages().size(), 1);
  QCOMPARE(s.messages().first().note, std::nullopt);
  QCOMPARE(s.messages().first().progress, std::nullopt);
}

void UploadE2E::dropsOfASessionLeftGoNowhere_data() {
  QTest::addColumn<bool>("duringUpload");  // else before any copy reached the queue
  QTest::newRow("left during the first upload") << true;
  QTest::newRow("left before the copies were queued") << false;
}

// Files dropped in a session are sent in that session only: after a leave and a
// join to another studio, neither studio gets the rest, and the new chat shows
// no line of them.
void UploadE2E::dropsOfASessionLeftGoNowhere() {
  QFETCH(bool, duringUpload);
  Uploads f;
  Session& s = *f.session;
  QList<DropItem> items;
  items << DropItem{QUrl::fromLocalFile(f.file("first.wav", QByteArray(20'000'000, 'F'))), {}, {}, {}};
  items << DropItem{QUrl::fromLocalFile(f.file("second.txt", "second")), {}, {}, {}};
  items << DropItem{{}, "third", "text/plain", {}};
  QVERIFY(s.handleDrop(items));
  if (duringUpload) {
    QTRY_VERIFY(f.studio.latest(Kind::upload));
    // The copies are made in turn: the others reach the queue after the first
    // one's upload has begun.
    QTRY_COMPARE(s.dropQueue.size(), 2);
    QVERIFY(s.sending());
  }
  s.leave();
  QVERIFY(s.dropQueue.isEmpty());
  QVERIFY(!s.sending());

  TestStudio other(quiet());
  QVERIFY(other.start());
  s.join(QStringLiteral("127.0.0.1:%1").arg(other.port()), false);
  QTRY_COMPARE(s.state().kind, Session::State::live);
  for (StudioConnection* up : f.studio.connections(Kind::upload)) QTRY_VERIFY(!up->isOpen());
  QTest::qWait(500);  // the copies are done, and an upload of them would have begun
  QVERIFY(f.studio.files().isEmpty());
  QCOMPARE(f.studio.connections(Kind::upload).size(), duringUpload ? 1 : 0);
  QVERIFY(other.connections(Kind::upload).isEmpty());
  QVERIFY(s.dropQueue.isEmpty());
  for (const Session::Msg& m : s.messages()) QVERIFY2(!m.mine, qPrintable(m.text));
}

QTEST_GUILESS_MAIN(UploadE2E)
#include "tst_upload_e2e.moc"
