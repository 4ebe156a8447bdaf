// Other listeners' pictures waiting for a busy main thread: what waits stays
// within its bytes, the newest kept.
#include "media/PeerPictureQueue.h"

#include "PeerPicture.h"

#include <QtTest>

#include <thread>

class PeerPictureQueueTest : public QObject {
  Q_OBJECT

private slots:
  void waitingWithinBytes_data();
  void waitingWithinBytes();
};

void PeerPictureQueueTest::waitingWithinBytes_data() {
  QTest::addColumn<QByteArray>("picture");
  QTest::newRow("the largest JPEGs") << PeerPicture::plain(Qt::red, 1920, 1920, "JPG");
  QTest::newRow("a camera's pictures") << PeerPicture::testJpeg(Qt::red, 320, 240);
}

void PeerPictureQueueTest::waitingWithinBytes() {
  QFETCH(QByteArray, picture);
  QObject context;
  std::vector<PeerPictureQueue::Picture> batch;
  PeerPictureQueue queue(&context, [&](std::vector<PeerPictureQueue::Picture> p) {
    if (batch.empty()) batch = std::move(p);
  });
  constexpr quint32 kListeners = PeerPictureQueue::kMaxWaiting;
  for (quint32 id = 1; id <= kListeners; ++id) queue.offer(id, "Peer", picture, [] { return true; });
  // The main thread stays busy while they are decoded.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  QTRY_VERIFY(!batch.empty());
  QVERIFY2(batch.back().id == kListeners, "not all decoded in time");
  qsizetype bytes = 0;
  for (const auto& p : batch) bytes += p.image.sizeInBytes();
  QVERIFY2(bytes <= PeerPictureQueue::kMaxWaitingBytes, qPrintable(QString::number(bytes)));
}

QTEST_GUILESS_MAIN(PeerPictureQueueTest)
#include "tst_peer_picture_queue.moc"
