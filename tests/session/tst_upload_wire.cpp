// The upload socket's messages, the names dropped files are copied under, a file
// line's progress note, and what the studio's replies make of a running upload.
#include "platform/WebSocketTask.h"
#include "session/DropItem.h"
#include "session/SessionFixture.h"
#include "session/Upload.h"
#include "session/UploadMessage.h"

#include <QJsonDocument>
#include <QtTest>

using Reply = UploadMessage::Reply;
// Checks the upload code piece by piece without a studio: the JSON header and replies, the names
// and files made from drops, and the Session methods that turn counts and replies into a message
// line's note. Most tests are pairs, a _data table with inputs and expected results and a slot
// that runs once per row. The Session tests put a line into the session, call it with that line's
// id, and read the outcome back from messages(). The two optional types are declared as metatypes
// so that they can serve as table columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class UploadWire : public QObject {
  Q_OBJECT

private slots:
  void header();
  void reply_data();
  void reply();
  void name_data();
  void name();
  void dropItems();
  void progress_data();
  void progress();
  void replies_data();
  void replies();
};

void UploadWire::header() {
  const QJsonObject h = UploadMessage::header("a b.wav", 209715200, "Ann");
  QCOMPARE(h, QJsonObject({{"type", "file"}, {"name", "a b.wav"}, {"size", 209715200}, {"who", "Ann"}}));
  // toVariant gives LongLong only for a number held as an integer; a size stored as a double would
  // come out as Double.
  QVERIFY(h.value("size").toVariant().typeId() == QMetaType::LongLong);  // an integral number on the wire
}

void UploadWire::reply_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("isReply");
  QTest::addColumn<std::optional<QString>>("error");
  QTest::addColumn<bool>("ready");
  QTest::addColumn<std::optional<qint64>>("got");
  QTest::addColumn<bool>("done");
  const std::optional<QString> noError;
  const std::optional<qint64> noCount;
  QTest::newRow("ready") << R"({"type":"file","ready":true})" << true << noError << true << noCount << false;
  QTest::newRow("got") << R"({"type":"file","got":49152})" << true << noError << false << std::optional<qint64>(49152)
                       << false;
  QTest::newRow("done") << R"({"done":true,"type":"file"})" << true << noError << false << noCount << true;
  QTest::newRow("error") << R"({"type":"file","error":"Too big"})" << true << std::optional<QString>("Too big") << false
                         << noCount << false;
  // The fields are read independently of each other: an error does not hide the rest.
  QTest::newRow("all at once") << R"({"type":"file","error":"x","ready":true,"got":3,"done":true})" << true
                               << std::optional<QString>("x") << true << std::optional<qint64>(3) << true;
  // A field of the wrong kind does not spoil the reply, because "type" alone decides whether it is
  // one. Nothing is converted either: the string "12" is no count and the number 1 is not true.
  QTest::newRow("wrong kinds are absent")
      << R"({"type":"file","error":5,"ready":"yes","got":"12","done":1})" << true << noError << false << noCount << false;
  QTest::newRow("a count with a fraction") << R"({"type":"file","got":1.5})" << true << noError << false << noCount
                                           << false;
  // 1e300 lies far beyond the range of qint64 (about 9.2e18), so it has to be rejected before any
  // conversion to an integer.
  QTest::newRow("a count past any size") << R"({"type":"file","got":1e300})" << true << noError << false << noCount
                                         << false;
  QTest::newRow("ready false") << R"({"type":"file","ready":false})" << true << noError << false << noCount << false;
  QTest::newRow("another type") << R"({"type":"chat","done":true})" << false << noError << false << noCount << false;
  QTest::newRow("no type") << R"({"done":true})" << false << noError << false << noCount << false;
  QTest::newRow("an array") << R"([{"type":"file"}])" << false << noError << false << noCount << false;
  QTest::newRow("not json") << "file done" << false << noError << false << noCount << false;
  // Nothing is salvaged from broken JSON, though the "type" came through whole.
  QTest::newRow("truncated") << R"({"type":"file","done":tr)" << false << noError << false << noCount << false;
}

void UploadWire::reply() {
  QFETCH(QString, text);
  QFETCH(bool, isReply);
  const std::optional<Reply> r = UploadMessage::readReply(text);
  QCOMPARE(r.has_value(), isReply);
  // Without a reply there are no fields to compare, so the other columns of such rows go unused.
  if (!r) return;
  QTEST(r->error, "error");
  QTEST(r->ready, "ready");
  QTEST(r->got, "got");
  QTEST(r->done, "done");
}

void UploadWire::name_data() {
  QTest::addColumn<QString>("suggested");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("name");
  QTest::newRow("no suggestion") << "" << "/tmp/x/take 3.wav" << "take 3.wav";
  QTest::newRow("extension added") << "Take 3" << "/tmp/x/abc.wav" << "Take 3.wav";
  QTest::newRow("extension kept") << "Take 3.wav" << "/tmp/x/abc.wav" << "Take 3.wav";
  // The suggestion's own extension counts only if it matches the file's: txt is not pdf, so .pdf
  // is appended.
  QTest::newRow("another extension") << "notes.txt" << "/tmp/x/abc.pdf" << "notes.txt.pdf";
  QTest::newRow("file without extension") << "Take 3" << "/tmp/x/README" << "Take 3";
  QTest::newRow("last extension only") << "backup" << "/tmp/x/b.tar.gz" << "backup.gz";
  // A leading dot starts a hidden name and not an extension, so nothing is added to "conf".
  QTest::newRow("hidden file has no extension") << "conf" << "/tmp/x/.bashrc" << "conf";
  // Only the last part of a suggested path survives, which keeps the copy inside its target
  // folder.
  QTest::newRow("a path in the suggestion") << "../../etc/passwd" << "/tmp/x/p" << "passwd";
  QTest::newRow("an absolute suggestion") << "/etc/cron.d/job" << "/tmp/x/job" << "job";
  // When no usable last part remains, as with ".." or "a/", the file's own name is taken.
  QTest::newRow("parent as suggestion") << ".." << "/tmp/x/take.wav" << "take.wav";
  QTest::newRow("folder as suggestion") << "a/" << "/tmp/x/take.wav" << "take.wav";
}

void UploadWire::name() {
  QFETCH(QString, suggested);
  QFETCH(QString, file);
  QTEST(droppedName(suggested, QUrl::fromLocalFile(file)), "name");
}

void UploadWire::dropItems() {
  QTemporaryDir scratch;
  const auto data = DropItem::fromVariant(QVariantMap{{"data", QByteArray("\x89PNG")}, {"type", "image/png"}});
  QVERIFY(data);
  const std::optional<QUrl> written = data->loadFile(scratch.filePath("a"));
  QVERIFY(written && written->isLocalFile());
  // Raw data brings no name, so the file is called "dropped" and gets its extension from the type,
  // image/png.
  QCOMPARE(written->fileName(), QString("dropped.png"));
  QFile f(written->toLocalFile());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("\x89PNG"));

  const auto file = DropItem::fromVariant(QVariantMap{{"url", *written}, {"name", "Cover"}});
  QVERIFY(file);
  QCOMPARE(file->suggestedName, QString("Cover"));
  // An item that is already a local file yields its own URL, not one under "b"; the suggested name
  // does not alter it.
  QCOMPARE(file->loadFile(scratch.filePath("b")), written);
  // Links that are no local file, and files that are gone, give none.
  QVERIFY(!DropItem::fromVariant(QVariantMap{{"url", QUrl("https://example.com/a.png")}})->loadFile(scratch.path()));
  // Here fromVariant does return an item, and the failure shows only in loadFile. The two checks
  // below differ: without "data" or "url" there is no item at all.
  QVERIFY(!DropItem::fromVariant(QVariantMap{{"url", QUrl::fromLocalFile(scratch.filePath("gone"))}})
               ->loadFile(scratch.path()));
  QVERIFY(!DropItem::fromVariant(QVariantMap{{"what", 1}}));
  QVERIFY(!DropItem::fromVariant(QVariant(7)));
}

void UploadWire::progress_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<qint64>("got");
  QTest::addColumn<double>("fraction");
  QTest::addColumn<QString>("note");
  QTest::newRow("a quarter") << qint64(4000000) << qint64(1000000) << 0.25 << "sending 25%";
  // 2 of 3 is 66.67%, shown as 66; rounding up could announce 100% before everything has arrived.
  QTest::newRow("rounded down") << qint64(3) << qint64(2) << 2.0 / 3 << "sending 66%";
  QTest::newRow("nothing yet") << qint64(10) << qint64(0) << 0.0 << "sending 0%";
  QTest::newRow("all of the largest") << qint64(209715200) << qint64(209715200) << 1.0 << "sending 100%";
}

void UploadWire::progress() {
  QFETCH(qint64, size);
  QFETCH(qint64, got);
  SessionFixture f;
  auto s = f.make();
  // The line is found by its id, so two freshly made messages must have different ids, or the
  // first one would be changed too.
  Session::Msg before, line;
  line.size = size;
  line.progress = 0.0;
  s->setMessages({before, line});
  s->uploadProgress(line.id, size, got);
  // QTEST compares doubles with a tolerance, so 2.0 / 3 need not match to the last bit.
  QTEST(*s->messages()[1].progress, "fraction");
  QTEST(*s->messages()[1].note, "note");
  QCOMPARE(s->messages()[0].note, std::nullopt);  // other lines keep theirs
  // A line that is gone (the session was left) is not looked for again.
  s->setMessages({});
  s->uploadProgress(line.id, size, got);
  QVERIFY(s->messages().isEmpty());
}

void UploadWire::replies_data() {
  QTest::addColumn<QStringList>("replies");
  QTest::addColumn<qint64>("read");  // bytes taken from the file: one chunk at a time
  QTest::addColumn<QString>("note");
  const QString ready = R"({"type":"file","ready":true})";
  QTest::newRow("ready") << QStringList{ready} << qint64(49152) << "sending…";
  // The second "ready" must not start another chunk; if it did, the file would stand at 98304.
  QTest::newRow("ready twice") << QStringList{ready, ready} << qint64(49152) << "sending…";
  // 50000 of 100000 gives 50%. The count changes the note but reads no further chunk.
  QTest::newRow("a count") << QStringList{ready, R"({"type":"file","got":50000})"} << qint64(49152) << "sending 50%";
  // One byte more than the size of 100000 is impossible, so the count is ignored and the note
  // stays.
  QTest::newRow("a count past the size")
      << QStringList{ready, R"({"type":"file","got":100001})"} << qint64(49152) << "sending…";
  // A refusal is final: the "ready" after it reads nothing, and the studio's own text remains as
  // the note.
  QTest::newRow("refused") << QStringList{R"({"type":"file","error":"No thanks"})", ready} << qint64(0) << "No thanks";
}

// The replies reach the upload as its socket's callbacks would; the socket never
// opens, so each chunk handed to it stays there and no next one is read.
void UploadWire::replies() {
  QFETCH(QStringList, replies);
  SessionFixture f;
  auto s = f.make();
  QFile data(f.dir.filePath(QStringLiteral("x.bin")));
  // 100000 bytes hold more than two chunks of 49152, so an unwanted second read would show in the
  // file position.
  QVERIFY(data.open(QIODevice::WriteOnly) && data.write(QByteArray(100000, 'x')) == 100000);
  data.close();
  Session::Msg line;
  line.note = QStringLiteral("sending…");
  s->setMessages({line});
  Upload up;
  // Ties the upload to its message line; the replies change the note of the line with this id.
  up.line = line.id;
  up.size = 100000;
  up.file.setFileName(data.fileName());
  QVERIFY(up.file.open(QIODevice::ReadOnly));
  up.socket = WebSocketTask::create(QUrl(QStringLiteral("ws://127.0.0.1:9/")));
  for (const QString& r : replies) s->uploadReply(up, {Session::Received::textFrame, r, {}});
  // Lets work the replies may have queued on the event loop run before the results are read.
  QCoreApplication::processEvents();
  // pos() counts the bytes handed to the reader, not what QFile has buffered ahead, so it tells
  // exactly how much was taken.
  QTEST(up.file.pos(), "read");
  QTEST(*s->messages().first().note, "note");
}

QTEST_GUILESS_MAIN(UploadWire)
#include "tst_upload_wire.moc"
