// The studio's pictures over a real pictures socket against the test studio:
// canvases composed as the studio drew them, changed tiles, state texts and the
// replay guard, publishing only the newest update, the camera switch, reconnects.
#include "media/StudioVideo.h"
#include "media/VTime.h"
#include "platform/Clock.h"

#include "PeerPicture.h"
#include "PictureStream.h"
#include "SessionStudio.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {
using Kind = StudioConnection::Kind;
constexpr uint8_t kCreate = PictureStream::kMayCreate;
constexpr int kWait = 10000;  // ms; only a bound for a hung run

const QString kCameraNote = "The studio still has to allow the camera on their Mac.";
const QString kScreenNote = "The studio still has to allow screen sharing on their Mac.";
const QString kHiddenNote = "The studio's DAW window isn't visible right now.";
const QString kPauseNote = "Pictures paused for a moment so the sound stays smooth.";

QByteArray png(int w, int h, QColor c) { return PeerPicture::plain(c, w, h); }

// Holds the video queue: it times each message under the timing log's lock, so
// while a thread holds that lock the queue waits there, until `until` is true
// (or the bound of a hung run passes).
class QueueHold {
public:
  explicit QueueHold(std::function<bool()> until)
      : thread_([this, until = std::move(until)] {
          std::lock_guard g(VTime::shared().l);
          held_ = true;
          for (int i = 0; i < kWait / 5 && !until(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }) {
    while (!held_) std::this_thread::yield();
  }
  ~QueueHold() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

private:
  std::atomic<bool> held_{false};
  std::thread thread_;
};

bool near(QRgb a, QColor b, int tolerance) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The test studio's screen pattern: grey stripes a box wide, a blue box at boxX.
QColor pattern(int x, int y, int boxX) {
  constexpr int box = PictureStream::kBox;
  const int boxY = (PictureStream::kScreenH - box) / 2;
  if (x >= boxX && x < boxX + box && y >= boxY && y < boxY + box) return QColor(47, 168, 255);
  return (x / box) % 2 ? QColor(40, 40, 46) : QColor(60, 60, 68);
}

// The box's left edge in a picture: the first blue pixel on its middle row.
int boxIn(const QImage& screen) {
  for (int x = 0; x < screen.width(); ++x)
    if (near(screen.pixel(x, PictureStream::kScreenH / 2), QColor(47, 168, 255), 24)) return x;
  return -1;
}

// Whether the picture is the pattern with its box at boxX, sampled every 8 pixels
// away from the edges JPEG blurs.
bool isPattern(const QImage& screen, int boxX) {
  for (int y = 4; y < screen.height(); y += 8)
    for (int x = 4; x < screen.width(); x += 8) {
      const bool edge = x % PictureStream::kBox < 4 || x % PictureStream::kBox > 76 || std::abs(x - boxX) < 4 ||
                        std::abs(x - boxX - 80) < 4 || std::abs(y - 140) < 4 || std::abs(y - 220) < 4;
      if (!edge && !near(screen.pixel(x, y), pattern(x, y, boxX), 12)) return false;
    }
  return true;
}
}  // namespace

class PicturesE2E : public QObject {
  Q_OBJECT

  // A studio that sends only what the test scripts.
  static TestStudio::Options quiet() {
    TestStudio::Options o;
    o.pictures = false;
    o.sound.reset();
    return o;
  }

  static QUrl address(const TestStudio& studio) {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws3/screen?v=TEST").arg(studio.port()));
  }

  // Opens the pictures and waits for the studio's side of the socket.
  static StudioConnection* open(TestStudio& studio, StudioVideo& video) {
    const int before = int(studio.connections(Kind::pictures).size());
    video.connect(address(studio), false);
    if (!QTest::qWaitFor([&] { return studio.connections(Kind::pictures).size() > before; }, kWait)) return nullptr;
    return studio.latest(Kind::pictures);
  }

  // Opened, with a red 64 × 48 screen on show.
  static StudioConnection* openShowingRed(TestStudio& studio, StudioVideo& video) {
    StudioConnection* c = open(studio, video);
    if (!c) return nullptr;
    c->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{0, 0, png(64, 48, Qt::red)}}));
    if (!QTest::qWaitFor([&] { return !video.screen().isNull(); }, kWait)) return nullptr;
    return c;
  }

  // Both canvases whole: a red screen and a green camera.
  static void sendBoth(StudioConnection* c) {
    c->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{0, 0, png(64, 48, Qt::red)}}));
    c->sendBinary(PictureStream::message(kCreate, 1, 32, 24, {{0, 0, png(32, 24, Qt::green)}}));
  }

  static bool showsBoth(const StudioVideo& v) { return !v.screen().isNull() && !v.camera().isNull(); }

  static void sendCamera(StudioConnection* c, QColor colour, uint8_t flags = kCreate) {
    c->sendBinary(PictureStream::message(flags, 1, 32, 24, {{0, 0, png(32, 24, colour)}}));
  }

  QTemporaryDir data_;

  static QString timingLog() {
    QFile f(VTime::shared().path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

private slots:
  // The timing log goes to a data folder of this run, not the user's.
  void initTestCase() { qputenv("XDG_DATA_HOME", data_.path().toUtf8()); }
  void cleanup() { Clock::useReal(); }

  // The studio's stream: both canvases whole, then changed tiles of the moving box.
  void composesStudioPattern() {
    TestStudio studio;
    QVERIFY(studio.start());
    StudioVideo video;
    QVERIFY(open(studio, video));
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);
    QCOMPARE(video.screen().size(), QSize(PictureStream::kScreenW, PictureStream::kScreenH));
    QCOMPARE(video.camera().size(), QSize(PictureStream::kCameraW, PictureStream::kCameraH));
    QVERIFY(near(video.camera().pixel(160, 120), QColor(200, 120, 60), 8));
    const int first = boxIn(video.screen());
    QVERIFY(first >= 0);
    QVERIFY(isPattern(video.screen(), first));
    // Changed tiles move the box on: the old place returns to stripes.
    QTRY_VERIFY_WITH_TIMEOUT(boxIn(video.screen()) >= first + 2 * PictureStream::kBox, kWait);
    QVERIFY(isPattern(video.screen(), boxIn(video.screen())));
    QCOMPARE(video.note(), QString());
    // Decoding and publishing are timed in the log, a line a second.
    QVERIFY(VTime::shared().path().startsWith(data_.path()));
    static const QRegularExpression counted(R"(^\d\d:\d\d:\d\d rx [1-9]\d* pics \d+KB queue \d+ms decode \d+ms main \d+ms backlog \d+ \| cam sent 0 dropped 0 upload 0ms \(max 0\)$)",
                                            QRegularExpression::MultilineOption);
    QTRY_VERIFY_WITH_TIMEOUT(counted.match(timingLog()).hasMatch(), kWait);
  }

  void stateTexts_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("screenShown");
    QTest::addColumn<bool>("cameraShown");
    QTest::newRow("camera not allowed") << 1 << 1 << kCameraNote << true << false;
    QTest::newRow("screen not allowed") << 0 << 1 << kScreenNote << false << true;
    QTest::newRow("window hidden, camera") << 1 << 2 << kHiddenNote << true << false;
    QTest::newRow("window hidden, screen") << 0 << 2 << kHiddenNote << false << true;
    QTest::newRow("paused") << 0 << 3 << kPauseNote << true << true;
  }
  void stateTexts() {
    QFETCH(int, channel);
    QFETCH(int, state);
    QFETCH(QString, note);
    QFETCH(bool, screenShown);
    QFETCH(bool, cameraShown);
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = open(studio, video);
    QVERIFY(c);
    sendBoth(c);
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);
    studio.sendPictureState(channel, state);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), note, kWait);
    QCOMPARE(!video.screen().isNull(), screenShown);
    QCOMPARE(!video.camera().isNull(), cameraShown);
    // An unknown state clears the note; a picture clears it too.
    studio.sendPictureState(channel, 0);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), QString(), kWait);
    studio.sendPictureState(0, 3);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kPauseNote, kWait);
    sendCamera(c, Qt::blue);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), QString(), kWait);
  }

  // A state text takes effect after the tiles received before it.
  void stateAfterEarlierTiles() {
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = open(studio, video);
    QVERIFY(c);
    QSignalSpy notes(&video, &StudioVideo::noteChanged);
    studio.sendPictureState(0, 3);
    sendBoth(c);
    studio.sendPictureState(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kCameraNote, kWait);
    QVERIFY(!video.screen().isNull());
    QVERIFY(video.camera().isNull());
    QCOMPARE(notes.size(), 3);  // pause, cleared by the first picture, camera
  }

  // A compact "missing" text drops that channel's tiles for 1.5 s, and no
  // less; "paused" lets them through again at once; a spaced text changes the
  // note only.
  void replayGuard() {
    Clock::useVirtual();
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = open(studio, video);
    QVERIFY(c);
    sendBoth(c);
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);

    studio.sendPictureState(1, 1);
    sendCamera(c, Qt::blue);  // in flight from before the report: dropped
    c->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{0, 0, png(64, 48, Qt::yellow)}}));
    studio.sendPictureState(1, 3);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kPauseNote, kWait);
    QVERIFY(video.camera().isNull());
    QVERIFY(near(video.screen().pixel(0, 0), Qt::yellow, 0));  // the other channel passed
    sendCamera(c, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(!video.camera().isNull(), kWait);

    c->sendText(R"({"type": "screen", "ch": 1, "state": 1})");
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kCameraNote, kWait);
    QVERIFY(video.camera().isNull());
    sendCamera(c, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(!video.camera().isNull(), kWait);

    // The guard lasts 1.5 s: a camera tile 1.4 s after the report is still
    // dropped (the screen's tile sent after it shows, the camera does not).
    const double reported = Clock::now();
    studio.sendPictureState(1, 2);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kHiddenNote, kWait);
    Clock::set(reported + 1.4);
    sendCamera(c, Qt::blue);
    c->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{0, 0, png(64, 48, Qt::red)}}));
    QTRY_VERIFY_WITH_TIMEOUT(near(video.screen().pixel(0, 0), Qt::red, 0), kWait);
    QVERIFY(video.camera().isNull());
    Clock::set(reported + 1.51);
    sendCamera(c, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(!video.camera().isNull(), kWait);
  }

  // Two updates of a channel, the second received before the first is drawn: both
  // are drawn, only the newer one is published.
  void publishesOnlyTheNewest() {
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = openShowingRed(studio, video);
    QVERIFY(c);

    QList<QImage> shown;
    QObject::connect(&video, &StudioVideo::screenChanged, [&] { shown.append(video.screen()); });
    // Hold the video queue (it times each message under the log's lock) until all
    // three updates have arrived.
    QueueHold hold([&] { return video.backlogCh[0].get() >= 3; });
    c->sendBinary(PictureStream::message(0, 0, 64, 48, {{0, 0, png(16, 16, Qt::blue)}}));
    c->sendBinary(PictureStream::message(0, 0, 64, 48, {{16, 0, png(16, 16, Qt::green)}}));
    c->sendBinary(PictureStream::message(0, 0, 64, 48, {{32, 0, png(16, 16, Qt::yellow)}}));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && near(shown.last().pixel(32, 0), Qt::yellow, 0), kWait);
    hold.join();
    QTRY_COMPARE_WITH_TIMEOUT(video.backlog.get(), 0, kWait);
    for (const QImage& s : shown) {
      // No picture shows the middle update without the last.
      QVERIFY(!near(s.pixel(16, 0), Qt::green, 0) || near(s.pixel(32, 0), Qt::yellow, 0));
    }
    QVERIFY(near(shown.last().pixel(0, 0), Qt::blue, 0));
    QVERIFY(near(shown.last().pixel(16, 0), Qt::green, 0));
    QVERIFY(near(shown.last().pixel(48, 0), Qt::red, 0));
  }

  // A main thread that is busy while updates keep coming gets one picture on its
  // way and then the newest, not one canvas for every update meanwhile. The studio
  // runs on a thread of its own here, so it sends while the main thread is blocked.
  void busyMainThreadGetsOnePictureWaiting() {
    QThread studioThread;
    QObject onStudio;
    onStudio.moveToThread(&studioThread);
    studioThread.start();
    auto inStudio = [&](std::function<void()> work) {
      QMetaObject::invokeMethod(&onStudio, std::move(work), Qt::BlockingQueuedConnection);
    };
    std::unique_ptr<TestStudio> studio;
    // The studio goes on its own thread, and the thread ends, however the test ends.
    struct Teardown {
      std::function<void()> run;
      ~Teardown() { run(); }
    } teardown{[&] {
      inStudio([&] { studio.reset(); });
      studioThread.quit();
      studioThread.wait();
    }};
    bool started = false;
    inStudio([&] {
      studio = std::make_unique<TestStudio>(quiet());
      started = studio->start();
    });
    QVERIFY(started);
    StudioVideo video;
    video.connect(address(*studio), false);
    auto latest = [&] {
      StudioConnection* l = nullptr;
      inStudio([&] { l = studio->latest(Kind::pictures); });
      return l;
    };
    QTRY_VERIFY_WITH_TIMEOUT(latest(), kWait);
    StudioConnection* c = latest();
    QList<QImage> shown;
    QObject::connect(&video, &StudioVideo::screenChanged, [&] { shown.append(video.screen()); });
    // Four updates, each drawn before the next arrives, while the main thread sleeps.
    inStudio([&] {
      const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
      for (int i = 0; i < 4; ++i)
        QTimer::singleShot(150 * i, &onStudio, [c, colour = colours[i]] {
          c->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{0, 0, png(64, 48, colour)}}));
        });
    });
    QThread::msleep(1500);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && near(shown.last().pixel(0, 0), Qt::yellow, 0), kWait);
    QCOMPARE(video.backlog.get(), 0);
    QVERIFY2(shown.size() <= 2, qPrintable(QString::number(shown.size())));
  }

  // Updates waiting behind one that makes the canvas anew are not drawn: the new
  // canvas starts black, as if they had been drawn into the canvas it replaces.
  void remakeSkipsWaitingUpdates() {
    // Frozen time: the timing log starts no new period, so its count of drawn
    // messages only grows while this test reads it.
    struct FrozenTime {
      FrozenTime() { Clock::useVirtual(); }
      ~FrozenTime() { Clock::useReal(); }
    } frozen;
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = openShowingRed(studio, video);
    QVERIFY(c);
    const int drawnBefore = [] {
      std::lock_guard g(VTime::shared().l);
      return VTime::shared().n;
    }();
    std::atomic<bool> release{false};
    QueueHold hold([&] { return release.load(); });
    // The queue waits for the lock behind a message that draws nothing (so no
    // picture waits for it on the main thread); the next two are skipped.
    c->sendBinary(PictureStream::message(kCreate | 0x4, 0, 64, 48, {}));
    QTRY_COMPARE_WITH_TIMEOUT(video.backlogCh[0].get(), 1, kWait);
    c->sendBinary(PictureStream::message(0, 0, 64, 48, {{16, 0, png(16, 16, Qt::green)}}));
    c->sendBinary(PictureStream::message(kCreate, 0, 32, 24, {{0, 0, png(32, 24, Qt::green)}}));
    c->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{0, 0, png(16, 16, Qt::blue)}}));
    QTRY_COMPARE_WITH_TIMEOUT(video.backlogCh[0].get(), 4, kWait);
    release = true;
    hold.join();
    QTRY_COMPARE_WITH_TIMEOUT(video.backlog.get(), 0, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(near(video.screen().pixel(0, 0), Qt::blue, 0), kWait);
    QVERIFY(near(video.screen().pixel(20, 0), Qt::black, 0));
    QVERIFY(near(video.screen().pixel(48, 40), Qt::black, 0));
    std::lock_guard g(VTime::shared().l);
    QCOMPARE(VTime::shared().n - drawnBefore, 2);
  }

  // While the camera is off no camera picture shows, yet a picture still clears
  // the note; turning it off drops the canvas, so the next needs flag 0x1.
  void cameraOff() {
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = open(studio, video);
    QVERIFY(c);
    sendBoth(c);
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);

    video.setCameraOff(true);
    QVERIFY(video.camera().isNull());
    studio.sendPictureState(1, 3);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kPauseNote, kWait);
    sendCamera(c, Qt::blue);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), QString(), kWait);
    QVERIFY(video.camera().isNull());

    video.setCameraOff(false);  // the 0x1 message above made a canvas again
    video.setCameraOff(true);   // and this drops it
    video.setCameraOff(false);
    sendCamera(c, Qt::blue, 0);
    studio.sendPictureState(1, 3);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kPauseNote, kWait);
    QVERIFY(video.camera().isNull());
    sendCamera(c, Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(!video.camera().isNull(), kWait);
  }

  // A failure reconnects 1 s later to the same address, with the pictures still on
  // show; a socket we replaced or stopped does not.
  void reconnects() {
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* first = open(studio, video);
    QVERIFY(first);
    sendBoth(first);
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);

    StudioConnection* second = open(studio, video);  // replaces the first
    QVERIFY(second);
    QTRY_COMPARE_WITH_TIMEOUT(first->closeCode(), 1001, kWait);
    QVERIFY(!showsBoth(video));  // a new socket without keeping the pictures
    sendBoth(second);
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);

    const auto failed = video.socket();
    QElapsedTimer sinceFailure;
    sinceFailure.start();
    second->drop();
    QTRY_COMPARE_WITH_TIMEOUT(studio.connections(Kind::pictures).size(), 3, kWait);
    // Not at once, and well before the pictures would seem gone (3 s: a loaded machine).
    const qint64 reconnectedAfter = sinceFailure.elapsed();
    QVERIFY2(reconnectedAfter >= 800 && reconnectedAfter < 3000, qPrintable(QString("%1 ms").arg(reconnectedAfter)));
    QVERIFY(video.socket() != failed);
    QVERIFY(showsBoth(video));
    StudioConnection* third = studio.latest(Kind::pictures);
    QCOMPARE(third->path(), second->path());
    QCOMPARE(third->query().toString(), second->query().toString());
    // The old canvases went with the old socket: a tile without 0x1 draws nothing.
    third->sendBinary(PictureStream::message(0, 0, 64, 48, {{0, 0, png(8, 8, Qt::blue)}}));
    studio.sendPictureState(0, 3);
    QTRY_COMPARE_WITH_TIMEOUT(video.note(), kPauseNote, kWait);
    QVERIFY(near(video.screen().pixel(0, 0), Qt::red, 0));

    video.stop();
    QVERIFY(!video.socket());
    QVERIFY(video.screen().isNull() && video.camera().isNull());
    QTRY_COMPARE_WITH_TIMEOUT(third->closeCode(), 1001, kWait);
    QTest::qWait(int(StudioVideo::kReconnectDelay * 1000) + 300);
    QCOMPARE(studio.connections(Kind::pictures).size(), 3);
  }

  // A queue that would pass its bound in bytes or fall a second behind drops what
  // it holds and reopens the socket, the picture on show staying up meanwhile; the
  // new socket's first message makes the canvas anew.
  void queueBounds_data() {
    QTest::addColumn<int>("count");    // updates queued behind the held one
    QTest::addColumn<int>("padding");  // bytes after each update's tile
    QTest::addColumn<int>("holdMs");   // how long the queue is held once they came
    QTest::newRow("bytes past the bound") << 5 << 7 * 1024 * 1024 << 0;
    QTest::newRow("a second behind") << 1 << 0 << int(StudioVideo::kMaxLag * 1000) + 200;
  }
  void queueBounds() {
    QFETCH(int, count);
    QFETCH(int, padding);
    QFETCH(int, holdMs);
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* first = openShowingRed(studio, video);
    QVERIFY(first);
    std::atomic<bool> release{false};
    QueueHold hold([&] { return release.load(); });
    // The queue waits behind a message that draws nothing; green updates come after it.
    first->sendBinary(PictureStream::message(kCreate | 0x4, 0, 64, 48, {}));
    const QByteArray green =
        PictureStream::message(0, 0, 64, 48, {{0, 0, png(64, 48, Qt::green)}}) + QByteArray(padding, '\0');
    for (int i = 0; i < count; ++i) first->sendBinary(green);
    QTest::qWait(holdMs);
    if (holdMs > 0) release = true;
    QTRY_COMPARE_WITH_TIMEOUT(first->closeCode(), 1001, kWait);
    QVERIFY(video.queuedBytes.get() <= StudioVideo::kMaxQueuedBytes);
    release = true;
    hold.join();
    QTRY_COMPARE_WITH_TIMEOUT(studio.connections(Kind::pictures).size(), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(video.backlog.get(), 0, kWait);
    QCOMPARE(video.queuedBytes.get(), 0);
    QVERIFY(near(video.screen().pixel(0, 0), Qt::red, 0));  // kept, and nothing queued was drawn
    StudioConnection* second = studio.latest(Kind::pictures);
    second->sendBinary(PictureStream::message(0, 0, 64, 48, {{0, 0, png(8, 8, Qt::blue)}}));
    second->sendBinary(PictureStream::message(kCreate, 0, 64, 48, {{8, 0, png(8, 8, Qt::blue)}}));
    QTRY_VERIFY_WITH_TIMEOUT(near(video.screen().pixel(8, 0), Qt::blue, 0), kWait);
    QVERIFY(near(video.screen().pixel(0, 0), Qt::black, 0));  // a fresh canvas
  }

  void otherSchemesOpenNothing_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("http") << "http://127.0.0.1:1/ws3/screen";
    QTest::newRow("file") << "file:///tmp/x";
    QTest::newRow("empty") << "";
  }
  void otherSchemesOpenNothing() {
    QFETCH(QString, url);
    StudioVideo video;
    video.connect(QUrl(url), false);
    QVERIFY(!video.socket());
  }

  // Pictures drawn for a socket that has since been stopped never show.
  void stopDropsQueuedWork() {
    TestStudio studio(quiet());
    QVERIFY(studio.start());
    StudioVideo video;
    StudioConnection* c = open(studio, video);
    QVERIFY(c);
    // The canvases exist first, so the updates below draw into them rather than
    // making them anew (which would pass over the holding message).
    sendBoth(c);
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(video), kWait);
    // Hold the video queue on the log's lock behind a message that draws nothing
    // (so no picture waits for the lock on the main thread) until stop() is done.
    std::atomic<bool> release{false};
    QueueHold hold([&] { return release.load(); });
    c->sendBinary(PictureStream::message(kCreate | 0x4, 0, 64, 48, {}));
    sendBoth(c);
    sendBoth(c);
    QTRY_COMPARE_WITH_TIMEOUT(video.backlog.get(), 5, kWait);
    video.stop();
    release = true;
    hold.join();
    QTRY_COMPARE_WITH_TIMEOUT(video.backlog.get(), 0, kWait);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QVERIFY(video.screen().isNull());
    QVERIFY(video.camera().isNull());
  }

  // Through the session: a studio that shares pictures shows them.
  void sessionShowsPictures() {
    TestStudio::Options o;
    o.hello = {{"screen", true}};
    SessionStudio s(o);
    s.join();
    QTRY_VERIFY_WITH_TIMEOUT(showsBoth(*s.session->video()), kWait);
    QVERIFY(s.session->videoOpen());
    s.session->setVideoOpen(false);
    QVERIFY(!showsBoth(*s.session->video()));
    s.session->leave();
  }
};

QTEST_MAIN(PicturesE2E)
#include "tst_pictures_e2e.moc"
