// Floods of pictures from a hostile studio or listener, through the real session:
// afterwards the session still plays, answers pings and shows the newest picture
// of each peer, and no more than the peer cap are kept; tile updates faster than
// they are drawn stay within the pictures queue's bound.
#include "SessionStudio.h"

#include "PeerPicture.h"
#include "PictureFloods.h"
#include "PictureStream.h"
#include "StudioFlood.h"
#include "media/Player.h"
#include "media/StudioVideo.h"

#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
constexpr int kWait = 30000;  // ms; only a bound for a hung run

int64_t framesFed(Session& s) {
  std::lock_guard g(s.player().lock);
  return s.player().wr;
}

bool isColour(const QImage& image, QColor colour) {
  const QColor c(image.pixel(image.width() / 2, image.height() / 2));
  return std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
         std::abs(c.blue() - colour.blue()) < 40;
}
}  // namespace

class PictureFloodsE2E : public QObject {
  Q_OBJECT

  // The session works: a second more of sound arrives and plays, a ping is answered.
  static void stillWorks(SessionStudio& f) {
    Session& s = *f.session;
    const int64_t fed = framesFed(s);
    QTRY_VERIFY_WITH_TIMEOUT(framesFed(s) > fed + SinkRecording::kRate, kWait);
    QVERIFY(s.player().engineRunning());
    QCOMPARE(s.state().kind, Session::State::live);
    StudioConnection* c = f.studio.latest();
    const int answered = int(c->texts("ping").size());
    f.studio.ping(c, QJsonValue(4242));
    QTRY_COMPARE_WITH_TIMEOUT(c->texts("ping").size(), answered + 1, kWait);
    QCOMPARE(c->texts("ping").last().value("t"), QJsonValue(4242));
  }

private slots:
  void peerPictureFlood() {
    SessionStudio f;
    Session& s = *f.session;
    f.join();
    QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::live, kWait);
    // Pictures far over the size limit, each of another id: none is kept.
    PictureFloods::peerPictures(f.studio, 8, 1000, PeerPicture::testJpeg(Qt::red, 5600, 5600));
    // Many small ones, each of another id, then many of one id ending in green.
    constexpr int kMany = 20000;
    PictureFloods::peerPictures(f.studio, kMany, 100000, PeerPicture::testJpeg(Qt::blue, 16, 16));
    PictureFloods::peerPictures(f.studio, 500, 7, PeerPicture::plain(Qt::red, 16, 16), true);
    PictureFloods::peerPictures(f.studio, 1, 7, PeerPicture::plain(Qt::green, 24, 16));
    QTRY_VERIFY_WITH_TIMEOUT(s.peers().contains(7) && s.peers().value(7).image.width() == 24, kWait);
    stillWorks(f);
    QVERIFY(isColour(s.peers().value(7).image, Qt::green));
    // The peer cap: the newest 63 of the many and the one of id 7.
    QCOMPARE(s.peers().size(), Session::kMaxPeers);
    QList<quint32> expected;
    for (quint32 id = 100000 + kMany - Session::kMaxPeers + 1; id < 100000 + kMany; ++id) expected << id;
    QList<quint32> shown = s.peers().keys();
    QCOMPARE(shown.takeFirst(), quint32(7));
    QCOMPARE(shown, expected);
    QCOMPARE(s.peersModel()->rowCount(), Session::kMaxPeers);
    s.leave();
  }

  void canvasFlood() {
    TestStudio::Options o;
    o.hello = {{"screen", true}};
    o.pictures = false;  // only the flood and the picture after it
    SessionStudio f(o);
    Session& s = *f.session;
    f.join();
    QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::live, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!f.studio.connections(StudioConnection::Kind::pictures).isEmpty(), kWait);
    // 8K canvases, each made anew.
    PictureFloods::remadeCanvases(f.studio, 200, 7680, 4320);
    StudioConnection* pictures = f.studio.latest(StudioConnection::Kind::pictures);
    pictures->sendBinary(
        PictureStream::message(PictureStream::kMayCreate, 0, 64, 48, {{0, 0, PeerPicture::plain(Qt::green, 64, 48)}}));
    QTRY_VERIFY_WITH_TIMEOUT(s.video()->screen().size() == QSize(64, 48), kWait);
    QVERIFY(isColour(s.video()->screen(), Qt::green));
    QTRY_COMPARE_WITH_TIMEOUT(s.video()->backlog.get(), 0, kWait);
    stillWorks(f);
    s.leave();
  }

  // One full HD canvas, then updates of about 8 MB each faster than they are
  // drawn, never making the canvas anew: the queue stays within its bytes, the
  // socket is reopened, and the picture stays up meanwhile.
  void tileDeltaFlood() {
    TestStudio::Options o;
    o.hello = {{"screen", true}};
    o.pictures = false;
    SessionStudio f(o);
    Session& s = *f.session;
    StudioVideo& video = *s.video();
    f.join();
    QTRY_COMPARE_WITH_TIMEOUT(s.state().kind, Session::State::live, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!f.studio.connections(StudioConnection::Kind::pictures).isEmpty(), kWait);
    StudioFlood::makePictures();
    StudioConnection* first = f.studio.latest(StudioConnection::Kind::pictures);
    first->sendBinary(PictureStream::message(PictureStream::kMayCreate, 0, 1920, 1080,
                                             {{0, 0, PeerPicture::plain(Qt::red, 64, 48)}}));
    QTRY_COMPARE_WITH_TIMEOUT(video.screen().size(), QSize(1920, 1080), kWait);

    // The most queued at once, looked at every millisecond.
    struct Sampler {
      std::atomic<bool> done{false};
      std::atomic<int> most{0};
      std::thread thread;
      ~Sampler() {
        done = true;
        if (thread.joinable()) thread.join();
      }
    } queued;
    queued.thread = std::thread([&] {
      while (!queued.done) {
        queued.most = std::max(queued.most.load(), video.queuedBytes.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    bool blanked = false;
    QObject::connect(&video, &StudioVideo::screenChanged, [&] { blanked = blanked || video.screen().isNull(); });
    StudioFlood flood(f.studio, first, {StudioFlood::Kind::tiles, 60, 1});
    flood.start();
    QTRY_VERIFY_WITH_TIMEOUT(flood.done(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(f.studio.connections(StudioConnection::Kind::pictures).size() > 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(video.backlog.get(), 0, kWait);
    QVERIFY2(queued.most <= StudioVideo::kMaxQueuedBytes, qPrintable(QString::number(queued.most)));
    QCOMPARE(video.screen().size(), QSize(1920, 1080));
    QVERIFY(!blanked);

    // The new socket's first message makes the canvas anew.
    f.studio.latest(StudioConnection::Kind::pictures)
        ->sendBinary(PictureStream::message(PictureStream::kMayCreate, 0, 64, 48,
                                            {{0, 0, PeerPicture::plain(Qt::green, 64, 48)}}));
    QTRY_VERIFY_WITH_TIMEOUT(video.screen().size() == QSize(64, 48), kWait);
    QVERIFY(isColour(video.screen(), Qt::green));
    stillWorks(f);
    s.leave();
  }
};

QTEST_MAIN(PictureFloodsE2E)
#include "tst_picture_floods_e2e.moc"
