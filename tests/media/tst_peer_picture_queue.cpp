// Other listeners' pictures waiting for a busy main thread: what waits stays
// within its bytes and its count, the newest kept.
#include "media/PeerPictureQueue.h"

#include "PeerPicture.h"

#include <QtTest>

#include <thread>

class PeerPictureQueueTest : public QObject {
  Q_OBJECT

private slots:
  void waitingWithinBounds_data();
  void waitingWithinBounds();
};

void PeerPictureQueueTest::waitingWithinBounds_data() {
  QTest::addColumn<QByteArray>("picture");
  QTest::addColumn<int>("listeners");
  constexpr int kMax = int(PeerPictureQueue::kMaxWaiting);
  QTest::newRow("the largest JPEGs") << PeerPicture::plain(Qt::red, 1920, 1920, "JPG") << kMax;
  QTest::newRow("a camera's pictures") << PeerPicture::testJpeg(Qt::red, 320, 240) << kMax;
  // Small enough that the bytes never bind: only the count keeps the batch short.
  QTest::newRow("more small pictures than may wait") << PeerPicture::testJpeg(Qt::red, 16, 12) << 3 * kMax;
}

void PeerPictureQueueTest::waitingWithinBounds() {
  QFETCH(QByteArray, picture);
  QFETCH(int, listeners);
  QObject context;
  std::vector<PeerPictureQueue::Picture> batch;
  PeerPictureQueue queue(&context, [&](std::vector<PeerPictureQueue::Picture> p) {
    if (batch.empty()) batch = std::move(p);
  });
  const auto kListeners = quint32(listeners);
  for (quint32 id = 1; id <= kListeners; ++id) queue.offer(id, "Peer", picture, [] { return true; });
  // The main thread stays busy while they are decoded.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  QTRY_VERIFY(!batch.empty());
  QVERIFY2(batch.back().id == kListeners, "not all decoded in time");
  QVERIFY2(batch.size() <= PeerPictureQueue::kMaxWaiting, qPrintable(QString::number(batch.size())));
  // Oldest first: with the newest last and at most the cap, these are the newest ids.
  for (size_t i = 1; i < batch.size(); ++i) QVERIFY(batch[i - 1].id < batch[i].id);
  qsizetype bytes = 0;
  for (const auto& p : batch) bytes += p.image.sizeInBytes();
  QVERIFY2(bytes <= PeerPictureQueue::kMaxWaitingBytes, qPrintable(QString::number(bytes)));
}

QTEST_GUILESS_MAIN(PeerPictureQueueTest)
#include "tst_peer_picture_queue.moc"
