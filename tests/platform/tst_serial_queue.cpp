// SerialQueue: posted work runs in order on the queue's own labelled thread, and
// work posted before the queue goes away still runs.
#include <QtTest>

#include "platform/SerialQueue.h"

#include <pthread.h>

#include <atomic>
#include <thread>

// Both tests let the queue go out of scope before they look at the results. Its destructor waits
// for the work, so the plain vectors can then be read without a lock.
class SerialQueueTest : public QObject {
  Q_OBJECT
private slots:
  void runsInOrderOnItsThread_data();
  void runsInOrderOnItsThread();
  void workPostedFromWorkRunsAfterIt();
};

void SerialQueueTest::runsInOrderOnItsThread_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("items");
  // Two thousand items give reordering a chance to show; the single item in the next row is the
  // smallest case. Linux limits a thread name to 15 characters, which these labels fit.
  QTest::newRow("video") << "video" << 2000;
  QTest::newRow("cam") << "cam" << 1;
  QTest::newRow("voicelink") << "voicelink" << 500;
}

void SerialQueueTest::runsInOrderOnItsThread() {
  QFETCH(QString, label);
  QFETCH(int, items);
  std::vector<int> seen;  // touched only on the queue
  std::atomic<int> elsewhere{0};
  std::string name;
  {
    SerialQueue q(label.toStdString());
    QCOMPARE(QString::fromStdString(q.label()), label);
    QVERIFY(!q.isCurrent());
    // The index is copied for each item, while the results are captured by reference and must
    // outlive the queue, hence the inner scope.
    for (int i = 0; i < items; ++i)
      q.post([&, i] {
        if (!q.isCurrent()) ++elsewhere;
        seen.push_back(i);
      });
    q.post([&] {
      char buf[16] = {};
      pthread_getname_np(pthread_self(), buf, sizeof buf);
      name = buf;
    });
  }  // destruction waits for the posted work
  QCOMPARE(int(seen.size()), items);
  for (int i = 0; i < items; ++i) QCOMPARE(seen[size_t(i)], i);
  QCOMPARE(elsewhere.load(), 0);
  QCOMPARE(QString::fromStdString(name), label);
}

void SerialQueueTest::workPostedFromWorkRunsAfterIt() {
  std::vector<int> order;
  {
    SerialQueue q("video");
    q.post([&] {
      q.post([&] { order.push_back(3); });
      // Recorded after the nested post, yet expected before its 3: posting from the queue's own
      // thread must not run the work inline.
      order.push_back(1);
    });
    q.post([&] { order.push_back(2); });
  }
  QCOMPARE(order, (std::vector<int>{1, 2, 3}));
}

QTEST_GUILESS_MAIN(SerialQueueTest)
#include "tst_serial_queue.moc"
