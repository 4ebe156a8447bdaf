// The timing log: one line per second at most, its numbers, and the file it
// creates and then appends to. Runs in virtual time.
#include "media/VTime.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Seconds since the Unix epoch, a whole number so that the expected "HH:mm:ss" can be computed by
// adding whole seconds.
constexpr double kStart = 1.7e9;

// A file that can't be opened reads as an empty string, so bodies() gives an empty list for a log
// not yet written.
QString read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The line's text after its "HH:mm:ss" time.
QStringList bodies(const QString& log) {
  QStringList out;
  // "HH:mm:ss" is 8 characters; the space after it stays, which is why the expected texts start
  // with one.
  for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) out.append(line.mid(8));
  return out;
}
}  // namespace

// The tests of written lines fill a VTime's counters by hand under its lock, move the virtual
// clock, call flush() and read the log back. They share one temporary folder, so init() has to
// remove the file between them.
class VTimeTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path() const { return dir_.filePath("logs/video-timing.log"); }

private slots:
  void init() {
    // Runs before every test function and every data row, so a VTime made in the test starts its
    // first second at kStart.
    Clock::useVirtual(kStart);
    QFile::remove(path());
  }
  void cleanup() { Clock::useReal(); }

  void line_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<double>("qMs");
    QTest::addColumn<double>("dMs");
    QTest::addColumn<double>("mMs");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("maxBack");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<double>("sendMs");
    QTest::addColumn<double>("sendMax");
    QTest::addColumn<QString>("body");
    // Times are sums, printed as rounded averages: 10.4 / 4 = 2.6 gives 3, 22.4 / 4 = 5.6 gives 6,
    // and main has its own count, 3.3 / 3 = 1.1 gives 1. Bytes are cut to whole KB instead: 50000
    // / 1024 = 48.8 gives 48.
    QTest::newRow("pictures only") << 4 << 50000 << 10.4 << 22.4 << 3.3 << 3 << 2 << 0 << 0 << 0.0 << 0.0
                                   << " rx 4 pics 48KB queue 3ms decode 6ms main 1ms backlog 2 | cam sent 0 dropped 0 upload 0ms (max 0)";
    // The upload average divides by the pictures sent, without the dropped ones: 62 / 3 = 20.7
    // gives 21. With no pictures received the averages print 0.
    QTest::newRow("camera only") << 0 << 0 << 0.0 << 0.0 << 0.0 << 0 << 0 << 3 << 2 << 62.0 << 30.6
                                 << " rx 0 pics 0KB queue 0ms decode 0ms main 0ms backlog 0 | cam sent 3 dropped 2 upload 21ms (max 31)";
    QTest::newRow("1000 bytes") << 1 << 1000 << 0.0 << 0.0 << 0.0 << 0 << 0 << 0 << 0 << 0.0 << 0.0
                                << " rx 1 pics 0KB queue 0ms decode 0ms main 0ms backlog 0 | cam sent 0 dropped 0 upload 0ms (max 0)";
    QTest::newRow("2047 bytes") << 1 << 2047 << 0.0 << 0.0 << 0.0 << 0 << 0 << 0 << 0 << 0.0 << 0.0
                                << " rx 1 pics 1KB queue 0ms decode 0ms main 0ms backlog 0 | cam sent 0 dropped 0 upload 0ms (max 0)";
    QTest::newRow("2048 bytes") << 1 << 2048 << 0.0 << 0.0 << 0.0 << 0 << 0 << 0 << 0 << 0.0 << 0.0
                                << " rx 1 pics 2KB queue 0ms decode 0ms main 0ms backlog 0 | cam sent 0 dropped 0 upload 0ms (max 0)";
    // The main average depends on m alone: 8.6 / 2 = 4.3 gives 4 even though n is 0.
    QTest::newRow("published without decodes") << 0 << 0 << 0.0 << 0.0 << 8.6 << 2 << 0 << 0 << 0 << 0.0 << 0.0
                                               << " rx 0 pics 0KB queue 0ms decode 0ms main 4ms backlog 0 | cam sent 0 dropped 0 upload 0ms (max 0)";
  }
  void line() {
    VTime t(path());
    {
      std::lock_guard g(t.l);
      QFETCH(int, n);
      t.n = n;
      QFETCH(int, bytes);
      t.bytes = bytes;
      QFETCH(double, qMs);
      t.qMs = qMs;
      QFETCH(double, dMs);
      t.dMs = dMs;
      QFETCH(double, mMs);
      t.mMs = mMs;
      QFETCH(int, m);
      t.m = m;
      QFETCH(int, maxBack);
      t.maxBack = maxBack;
      QFETCH(int, sent);
      t.sent = sent;
      QFETCH(int, dropped);
      t.dropped = dropped;
      QFETCH(double, sendMs);
      t.sendMs = sendMs;
      QFETCH(double, sendMax);
      t.sendMax = sendMax;
    }
    // Exactly one second after creation is already enough for a line.
    Clock::advance(1.0);
    t.flush();
    const QString log = read(path());
    QVERIFY(log.endsWith('\n'));
    // The line carries the local time of the flush, not of the log's creation.
    QCOMPARE(log.left(8), QDateTime::fromSecsSinceEpoch(qint64(kStart) + 1).toString("HH:mm:ss"));
    QFETCH(QString, body);
    QCOMPARE(bodies(log), QStringList{body});
  }

  // A flush within a second of the last line writes nothing; its counts wait.
  void oneLineASecond() {
    VTime t(path());
    const auto addPicture = [&] {
      {
        std::lock_guard g(t.l);
        t.n += 1;
        t.bytes += 4096;
      }
      t.flush();
    };
    addPicture();  // at creation: less than a second since
    QVERIFY(!QFile::exists(path()));
    Clock::advance(1.0);
    // Writes the first line, with the picture held back at creation: 2 × 4096 bytes = 8 KB. The
    // picture at 1.5 s waits in the same way for the line at 2.0 s.
    addPicture();
    Clock::advance(0.5);
    addPicture();
    QCOMPARE(bodies(read(path())).size(), 1);
    Clock::advance(0.5);
    addPicture();
    const QStringList lines = bodies(read(path()));
    // Must come before the indexing below: a failed QCOMPARE returns from the test.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(" rx 2 pics 8KB "), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(" rx 2 pics 8KB "), qPrintable(lines[1]));
    // A quiet stretch writes nothing; the next line covers all since the last.
    Clock::advance(10);
    QCOMPARE(bodies(read(path())).size(), 2);
  }

  // The first line creates the file (and its folder); later lines are appended.
  void createsThenAppends() {
    QFile old(path());
    VTime t(path());
    for (int i = 1; i <= 3; ++i) {
      Clock::advance(1.0);
      {
        std::lock_guard g(t.l);
        t.sent = i;
      }
      t.flush();
      // The count grows by one each round only if earlier lines survive the new write.
      QCOMPARE(bodies(read(path())).size(), i);
    }
    QVERIFY(bodies(read(path()))[2].contains("cam sent 3 "));
  }

  // A log that can't be written loses its line; the counts start over anyway.
  void fileErrorsIgnored() {
    QTemporaryDir d;
    VTime t(d.path());  // a folder, not a file
    {
      std::lock_guard g(t.l);
      t.n = 5;
    }
    Clock::advance(1.0);
    t.flush();
    // flush() was called with the lock free; it is taken again here to read the counter.
    std::lock_guard g(t.l);
    QCOMPARE(t.n, 0);
  }

  void sharedLogInDataFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The folder depends on the application's name and the platform, so it is asked for rather
    // than spelled out.
    QCOMPARE(VTime::shared().path(), data + "/video-timing.log");
    QCOMPARE(&VTime::shared(), &VTime::shared());
  }
};

QTEST_GUILESS_MAIN(VTimeTest)
#include "tst_vtime.moc"
