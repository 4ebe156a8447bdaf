// A file posted in the chat, as its row downloads, opens and saves it: against a
// real HTTP responder on 127.0.0.1, the real file system (a private temporary
// folder and a Downloads folder of the test's own), and the desktop's URL opening
// with a handler installed the way a desktop routes it.
#include "listen/ChatPhotos.h"
#include "listen/ReceivedFile.h"

#include "platform/Clock.h"
#include "platform/NetThread.h"
#include "platform/TempFolder.h"

#include <QDesktopServices>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <zlib.h>

namespace {

// Answers a request for "/<anything>" with the status and body the test chose
// for that path; "cut" sends half the body and hangs up; "zeros" streams that many
// zero bytes instead of a body, with or without announcing the length, or with
// "gzipped" that many megabytes of hex digits, compressed; "chunked"
// sends the body in chunks; "headPad" sends a head field of that many bytes, and
// the rest of the answer a moment later.
class FileServer : public QObject {
public:
  struct Answer {
    int status = 200;
    QByteArray body;
    bool cut = false;
    qint64 zeros = 0;
    bool announced = true;
    bool chunked = false;
    qint64 headPad = 0;
    bool gzipped = false;
  };

  FileServer() {
    QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        s->setParent(this);
        auto head = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
          *head += s->readAll();
          if (!head->contains("\r\n\r\n")) return;
          const QByteArray path = head->split(' ').value(1);
          requests << path;
          const Answer a = answers.value(path, Answer{404, "not here"});
          if (a.zeros > 0) {
            stream(s, a);
            return;
          }
          QByteArray payload = a.chunked ? chunks(a.body) : a.body;
          if (a.cut) payload.truncate(payload.size() / 2);
          const QByteArray rest = (a.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                             : "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n") +
                                  "Connection: close\r\n\r\n" + payload;
          s->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n" +
                   (a.headPad > 0 ? "X-Pad: " + QByteArray(a.headPad, 'p') + "\r\n" : QByteArray()));
          const auto end = [s, rest] {
            s->write(rest);
            s->disconnectFromHost();
          };
          if (a.headPad > 0) {
            QTimer::singleShot(300, s, end);
          } else {
            end();
          }
        });
      }
    });
  }
  QUrl url(const QByteArray& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + QString::fromLatin1(path));
  }
  QHash<QByteArray, Answer> answers;
  QList<QByteArray> requests;
  qint64 sent = 0;  // bytes the network has taken from the server

private:
  // The body in chunks of 1000 bytes (the first with an extension), then the last chunk.
  static QByteArray chunks(const QByteArray& body) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 1000) {
      const QByteArray piece = body.mid(at, 1000);
      out += QByteArray::number(piece.size(), 16) + (at == 0 ? ";x=1" : "") + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
  }

  void stream(QTcpSocket* s, const Answer& a) {
    s->write("HTTP/1.1 200 X\r\n" +
             (a.announced ? "Content-Length: " + QByteArray::number(a.zeros) + "\r\n" : QByteArray()) +
             (a.gzipped ? "Content-Encoding: gzip\r\n" : "") + "Connection: close\r\n\r\n");
    auto left = std::make_shared<qint64>(a.zeros);
    auto gzip = a.gzipped ? std::make_shared<Gzip>() : nullptr;
    const auto more = [this, s, left, gzip] {
      static const QByteArray zeros(1 << 20, '\0');
      if (s->bytesToWrite() > zeros.size()) return;
      if (*left <= 0) {
        s->disconnectFromHost();
        return;
      }
      if (gzip) {
        // What is sent counts as it is before compression: the bytes the
        // download holds once the network has inflated them.
        s->write(gzip->next());
        sent += Gzip::kPiece;
        *left -= Gzip::kPiece;
      } else {
        *left -= s->write(zeros.constData(), std::min<qint64>(*left, zeros.size()));
      }
    };
    connect(s, &QTcpSocket::bytesWritten, s, [this, more, gzip](qint64 n) {
      if (!gzip) sent += n;
      more();
    });
    more();
  }

  // A gzip stream of the same megabyte of hex digits over and over, about two to
  // one: too little for the network's guard against archive bombs, so only the
  // download's own bounds hold it. Each megabyte ends in a full flush, which makes
  // every one after the first the same bytes: made once, so the server sends as
  // fast as the network takes it.
  class Gzip {
  public:
    Gzip() {
      QByteArray digits(kPiece, '0');
      for (char& c : digits) c = "0123456789abcdef"[QRandomGenerator::global()->bounded(16)];
      z_stream z{};
      QVERIFY(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
      first_ = compressed(z, digits);
      again_ = compressed(z, digits);
      deflateEnd(&z);
    }
    // The compressed form of the next megabyte.
    QByteArray next() { return std::exchange(started_, true) ? again_ : first_; }
    static constexpr qsizetype kPiece = 1 << 20;

  private:
    static QByteArray compressed(z_stream& z, QByteArray& in) {
      QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), '\0');
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = uInt(in.size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, Z_FULL_FLUSH);
      out.truncate(out.size() - qsizetype(z.avail_out));
      return out;
    }
    QByteArray first_;
    QByteArray again_;
    bool started_ = false;
  };

  QTcpServer server_;
};

// Takes the URLs the desktop is asked to open.
class Opener : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened << url; }
};

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// `f` as the row of a new chat line posting `name` at `address`.
void post(ReceivedFile& f, const QUrl& address, const QString& name) {
  f.setProperty("lineId", QUuid::createUuid().toString(QUuid::WithoutBraces));
  f.setProperty("address", address);
  f.setProperty("name", name);
}

}  // namespace

class ReceivedFileTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && downloads_.isValid());
    // The Downloads folder, as the desktop's user folders name it.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    QFile dirs(config_.filePath("user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads_.path().toUtf8() + "\"\n");
    dirs.close();
    QDesktopServices::setUrlHandler("file", &opener_, "open");
  }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }

  void download_data();
  void download();
  void storedName_data();
  void storedName();
  void sizeLimit_data();
  void sizeLimit();
  void dotComponents_data();
  void dotComponents();
  void retryAfterFailure();
  void saveUsesTheShownFile();
  void noOpener();
  void rowGoneBeforeTheAnswer();
  void photoCopies_data();
  void photoCopies();

private:
  QTemporaryDir config_;
  QTemporaryDir downloads_;
  Opener opener_;
};

void ReceivedFileTest::download_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("cut");
  QTest::addColumn<bool>("ok");
  QTest::newRow("200") << 200 << false << true;
  QTest::newRow("399 still delivers") << 399 << false << true;
  QTest::newRow("400") << 400 << false << false;
  QTest::newRow("404") << 404 << false << false;
  QTest::newRow("cut short") << 200 << true << false;
}

void ReceivedFileTest::download() {
  QFETCH(int, status);
  QFETCH(bool, cut);
  QFETCH(bool, ok);
  FileServer server;
  const QByteArray body = QByteArray(300000, 'x') + "end";
  server.answers.insert("/file/1/mix.wav", {status, body, cut});
  ReceivedFile f;
  post(f, server.url("/file/1/mix.wav"), "mix.wav");
  opener_.opened.clear();

  f.open(false);
  QVERIFY(f.loading());
  f.open(true);  // while it runs: ignored
  QTRY_VERIFY(!f.loading());
  QCOMPARE(server.requests.size(), 1);
  QCOMPARE(f.failed(), !ok);
  const QString stored = f.folder() + "/mix.wav";
  QVERIFY(f.folder().startsWith(tempFolder() + "/files/"));
  if (ok) {
    QCOMPARE(readAll(stored), body);
    QCOMPARE(f.local(), QUrl::fromLocalFile(stored));
    QCOMPARE(opener_.opened, QList<QUrl>{QUrl::fromLocalFile(stored)});
  } else {
    QVERIFY(!QFileInfo::exists(stored));
    QVERIFY(f.local().isEmpty());
    QVERIFY(opener_.opened.isEmpty());
  }
  // No half-written download is left behind in the temporary folder.
  QCOMPARE(QDir(tempFolder()).entryList({"download-*"}, QDir::Files), QStringList{});
}

void ReceivedFileTest::storedName_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("stored");
  QTest::newRow("plain") << "b.pdf" << "b.pdf";
  QTest::newRow("with folders") << "a/b.pdf" << "b.pdf";
  QTest::newRow("climbing") << "../../etc/passwd" << "passwd";
  QTest::newRow("empty") << "" << "file";
  QTest::newRow("dot") << "." << "file";
  QTest::newRow("two dots") << ".." << "file";
  QTest::newRow("ends in a slash") << "a/" << "file";
  QTest::newRow("ends in two dots") << "a/.." << "file";
  // What the desktop's handler goes by is the name's real end.
  QTest::newRow("right-to-left override") << QString::fromUtf8("\u202Etxt.exe") << "txt.exe";
  QTest::newRow("isolates and marks") << QString::fromUtf8("a\u2066b\u2069\u200E\u200F\u061C\u202A.pdf")
                                      << "ab.pdf";
}

void ReceivedFileTest::storedName() {
  QFETCH(QString, text);
  QFETCH(QString, stored);
  QCOMPARE(ReceivedFile::localName(text), stored);
  FileServer server;
  server.answers.insert("/f", {200, "data"});
  ReceivedFile f;
  post(f, server.url("/f"), text);
  f.open(false);
  QTRY_VERIFY(!f.loading());
  QCOMPARE(readAll(f.folder() + "/" + stored), QByteArray("data"));
  QCOMPARE(QFileInfo(f.local().toLocalFile()).absolutePath(), f.folder());
}

// A download stops at the largest file the chat carries: refused on the length
// announced, or once more arrives than that; the row shows its failure and
// nothing stays on disk. Memory stays flat meanwhile, however far the body runs.
void ReceivedFileTest::sizeLimit_data() {
  QTest::addColumn<bool>("announced");
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<qint64>("length");
  QTest::addColumn<bool>("gzipped");
  const qint64 past = 200 * 1024 * 1024 + 1;
  const qint64 endless = std::numeric_limits<qint64>::max();
  QTest::newRow("announced past the limit") << true << QByteArray("/big") << past << false;
  QTest::newRow("running past the limit unannounced") << false << QByteArray("/big") << past << false;
  QTest::newRow("endless, unannounced") << false << QByteArray("/big") << endless << false;
  QTest::newRow("endless, compressed, unannounced") << false << QByteArray("/big") << endless << true;
  QTest::newRow("a file named .., announced past the limit") << true << QByteArray("/file/a/..") << past << false;
  QTest::newRow("a file named .., past the limit unannounced") << false << QByteArray("/file/a/..") << past << false;
  QTest::newRow("a file named .., endless, unannounced") << false << QByteArray("/file/a/..") << endless << false;
}

namespace {
// The most body bytes the network has taken from the server that are not yet in
// the download's file, sampled while it lives: what the download holds in memory,
// plus the kernel's socket buffers (at most tens of MB on loopback).
class HeldBytes : public QObject {
public:
  explicit HeldBytes(const FileServer& server) : server_(server) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      // The download's file may have no name yet: found among the open files. A
      // failed download's file goes: what it had reached still counts as written.
      qint64 now = 0;
      for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget().startsWith(tempFolder())) now += QFileInfo(fd.filePath()).size();
      written_ = std::max(written_, now);
      peak = std::max(peak, server_.sent - written_);
    });
    timer_.start(2);
  }
  qint64 peak = 0;

private:
  const FileServer& server_;
  QTimer timer_;
  qint64 written_ = 0;
};
// The kernel's share of what is held, with room: a reply buffering without a bound
// holds hundreds of MB.
constexpr qint64 kMostHeld = 64 * 1024 * 1024;
constexpr int kNetBusyMs = 500;
}  // namespace

void ReceivedFileTest::sizeLimit() {
  QFETCH(bool, announced);
  QFETCH(QByteArray, path);
  QFETCH(qint64, length);
  QFETCH(bool, gzipped);
  FileServer server;
  server.answers.insert(QByteArray(path).replace("..", "%2E%2E"), {200, {}, false, length, announced, false, 0, gzipped});
  ReceivedFile f;
  f.setProperty("lineId", QUuid::createUuid().toString(QUuid::WithoutBraces));
  f.setProperty("address", server.url(path));
  f.setProperty("name", "big.bin");
  opener_.opened.clear();
  HeldBytes held(server);
  f.open(false);
  // The net thread is busy for a while, as with a burst on another socket: what
  // arrives meanwhile waits in the network, not in memory.
  QTRY_VERIFY(server.sent > 0 || !f.loading());
  NetThread::post([] { QThread::msleep(kNetBusyMs); });
  QTRY_VERIFY_WITH_TIMEOUT(!f.loading(), 60000);
  QVERIFY2(held.peak <= kMostHeld, qPrintable(QString("%1 MB held").arg(held.peak / 1e6)));
  QVERIFY(f.failed());
  QVERIFY(opener_.opened.isEmpty());
  QVERIFY(!QFileInfo::exists(f.folder() + "/big.bin"));
  QCOMPARE(QDir(tempFolder()).entryList({"download-*"}, QDir::Files), QStringList{});
}

// "." and ".." are names like any other inside a file's address: they are fetched
// as such (escaped), never folded into the folder above; the rest of the address
// and the answer's rules stay: a body in chunks is read whole, one cut short or a
// head past its bound fails.
void ReceivedFileTest::dotComponents_data() {
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<QByteArray>("requested");
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("chunked");
  QTest::addColumn<bool>("cut");
  QTest::addColumn<qint64>("headPad");
  QTest::addColumn<bool>("ok");
  const QByteArray dots("/file/a/.."), escaped("/file/a/%2E%2E");
  QTest::newRow("a file named ..") << QByteArray("/s/C/file/a/..") << QByteArray("/s/C/file/a/%2E%2E") << 200 << false
                                   << false << qint64(0) << true;
  QTest::newRow("an id and a name of dots, and the query")
      << QByteArray("/file/./.?m=A%20B") << QByteArray("/file/%2E/%2E?m=A%20B") << 200 << false << false << qint64(0)
      << true;
  QTest::newRow("399 still delivers") << dots << escaped << 399 << false << false << qint64(0) << true;
  QTest::newRow("404") << dots << escaped << 404 << false << false << qint64(0) << false;
  QTest::newRow("in chunks") << dots << escaped << 200 << true << false << qint64(0) << true;
  QTest::newRow("cut short") << dots << escaped << 200 << false << true << qint64(0) << false;
  QTest::newRow("in chunks, cut short") << dots << escaped << 200 << true << true << qint64(0) << false;
  QTest::newRow("a head past its bound") << dots << escaped << 200 << false << false << qint64(70000) << false;
}

void ReceivedFileTest::dotComponents() {
  QFETCH(QByteArray, path);
  QFETCH(QByteArray, requested);
  QFETCH(int, status);
  QFETCH(bool, chunked);
  QFETCH(bool, cut);
  QFETCH(qint64, headPad);
  QFETCH(bool, ok);
  FileServer server;
  const QByteArray body = QByteArray(300000, 'y') + "end";
  FileServer::Answer answer{status, body, cut};
  answer.chunked = chunked;
  answer.headPad = headPad;
  server.answers.insert(requested, answer);
  ReceivedFile f;
  f.setProperty("lineId", QUuid::createUuid().toString(QUuid::WithoutBraces));
  f.setProperty("address", server.url(path));
  f.setProperty("name", "..");
  f.open(false);
  QTRY_VERIFY(!f.loading());
  QCOMPARE(server.requests, QList<QByteArray>{requested});
  QCOMPARE(f.failed(), !ok);
  if (ok) QCOMPARE(readAll(f.folder() + "/file"), body);
}

void ReceivedFileTest::retryAfterFailure() {
  FileServer server;
  ReceivedFile f;
  post(f, server.url("/later"), "later.txt");
  f.open(false);
  QTRY_VERIFY(f.failed());
  server.answers.insert("/later", {200, "now"});
  f.open(false);
  QVERIFY(f.loading());
  QVERIFY(!f.failed());  // a new try clears the failure
  QTRY_VERIFY(!f.loading());
  QVERIFY(!f.failed());
  QCOMPARE(readAll(f.local().toLocalFile()), QByteArray("now"));
}

// While the file shown last is still there, saving copies it without a download
// and offers that copy for the save dialog, suggested under its name in Downloads;
// the dialog's answer writes it where chosen (replacing what the listener agreed
// to replace) or, cancelled, nowhere.
void ReceivedFileTest::saveUsesTheShownFile() {
  FileServer server;
  server.answers.insert("/s", {200, "song"});
  ReceivedFile f;
  post(f, server.url("/s"), "a/song.wav");
  f.open(false);
  QTRY_VERIFY(!f.local().isEmpty());
  QCOMPARE(server.requests.size(), 1);
  QCOMPARE(f.suggestedSave(), QUrl::fromLocalFile(downloads_.filePath("song.wav")));

  QFile mine(downloads_.filePath("song.wav"));
  QVERIFY(mine.open(QIODevice::WriteOnly));
  mine.write("the user's own");
  mine.close();
  f.open(true);
  QVERIFY(f.saving());
  QCOMPARE(f.saveUrl(), QUrl::fromLocalFile(f.folder() + "/save/song.wav"));
  QCOMPARE(readAll(f.saveUrl().toLocalFile()), QByteArray("song"));
  f.open(true);  // while the dialog is up: ignored
  QCOMPARE(server.requests.size(), 1);
  QCOMPARE(readAll(downloads_.filePath("song.wav")), QByteArray("the user's own"));  // nothing before the answer
  QVERIFY(f.saveTo(f.suggestedSave()));
  QVERIFY(!f.saving());
  QVERIFY(f.saveUrl().isEmpty());
  QCOMPARE(readAll(downloads_.filePath("song.wav")), QByteArray("song"));
  QCOMPARE(f.local(), QUrl::fromLocalFile(f.folder() + "/song.wav"));  // still the one shown

  // Cancelled: nothing is written, and Save works again.
  const QStringList before = QDir(downloads_.path()).entryList(QDir::Files);
  f.open(true);
  QVERIFY(f.saving());
  f.cancelSave();
  QVERIFY(!f.saving());
  QVERIFY(!f.saveTo(QUrl::fromLocalFile(downloads_.filePath("late.wav"))));  // no save is running
  QCOMPARE(QDir(downloads_.path()).entryList(QDir::Files), before);

  // A place that cannot be written leaves nothing there and ends the save.
  f.open(true);
  QVERIFY(!f.saveTo(QUrl::fromLocalFile(downloads_.filePath("missing/song.wav"))));
  QVERIFY(!f.saving());
  QCOMPARE(QDir(downloads_.path()).entryList(QDir::Files), before);

  // Once the shown file is gone, saving downloads again.
  QVERIFY(QFile::remove(f.local().toLocalFile()));
  f.open(true);
  QVERIFY(f.loading());
  QTRY_VERIFY(!f.loading());
  QCOMPARE(server.requests.size(), 2);
  QVERIFY(f.saving());
  f.cancelSave();
}

// A file no program on the desktop opens says so on its card; the next file that
// opens clears it.
void ReceivedFileTest::noOpener() {
  FileServer server;
  server.answers.insert("/n", {200, "data"});
  ReceivedFile f;
  post(f, server.url("/n"), "odd.xyz");
  QDesktopServices::unsetUrlHandler("file");
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "");  // no xdg-open: nothing can open a file
  f.open(false);
  QTRY_VERIFY(!f.local().isEmpty());
  qputenv("PATH", path);
  QDesktopServices::setUrlHandler("file", &opener_, "open");
  QVERIFY(f.noOpener());
  f.open(false);
  QVERIFY(!f.noOpener());
}

void ReceivedFileTest::rowGoneBeforeTheAnswer() {
  FileServer server;
  server.answers.insert("/g", {200, "gone"});
  auto f = std::make_unique<ReceivedFile>();
  f->setProperty("lineId", QUuid::createUuid().toString(QUuid::WithoutBraces));
  f->setProperty("address", server.url("/g"));
  f->setProperty("name", "g.txt");
  const QString folder = f->folder();
  opener_.opened.clear();
  f->open(false);
  f.reset();
  QTRY_COMPARE(server.requests.size(), 1);
  QTest::qWait(300);  // the answer arrives and finds the row gone
  QVERIFY(opener_.opened.isEmpty());
  QVERIFY(!QFileInfo::exists(folder + "/g.txt"));
}

void ReceivedFileTest::photoCopies_data() {
  QTest::addColumn<QString>("picked");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("extension");
  QTest::newRow("a HEIC photo") << "IMG_1.HEIC" << QByteArray("\0\0\0\x18" "ftypheic") << "heic";
  QTest::newRow("a JPEG named otherwise") << "picture" << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF") << "jpg";
  QTest::newRow("a PNG") << "shot.png" << QByteArray("\x89PNG\r\n\x1a\n") << "png";
  QTest::newRow("no known type") << "blob" << QByteArray("\x01\x02\x03") << "jpg";
}

// A picked photo goes as "Photo-<seconds>.<extension>"; photos of the same second
// get names of their own instead of replacing one another.
void ReceivedFileTest::photoCopies() {
  QFETCH(QString, picked);
  QFETCH(QByteArray, content);
  QFETCH(QString, extension);
  QTemporaryDir dir;
  QFile f(dir.filePath(picked));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.close();
  Clock::useVirtual(1734567890.75);
  const QUrl first = ChatPhotos::copy(QUrl::fromLocalFile(f.fileName()));
  const QUrl second = ChatPhotos::copy(QUrl::fromLocalFile(f.fileName()));
  Clock::useReal();
  QCOMPARE(first, QUrl::fromLocalFile(tempFolder() + "/Photo-1734567890." + extension));
  QCOMPARE(second, QUrl::fromLocalFile(tempFolder() + "/Photo-1734567890-2." + extension));
  QCOMPARE(readAll(first.toLocalFile()), content);
  QCOMPARE(readAll(second.toLocalFile()), content);
  QFile::remove(first.toLocalFile());
  QFile::remove(second.toLocalFile());
  // A photo that cannot be read still gets its address; sending refuses it.
  const QUrl missing = ChatPhotos::copy(QUrl::fromLocalFile(dir.filePath("gone.png")));
  QVERIFY(missing.toLocalFile().startsWith(tempFolder() + "/Photo-"));
  QVERIFY(!QFileInfo::exists(missing.toLocalFile()));
}

QTEST_MAIN(ReceivedFileTest)
#include "tst_received_file.moc"
