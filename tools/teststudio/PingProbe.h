#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class StudioConnection;

// How quickly a listener answers the studio's "ping": sends one every `intervalMs`
// with its own number as "t" and keeps the worst time to its answer, counting a
// ping still unanswered by its age. The listener answers on its main thread, so
// this is how far behind the listener's window has fallen.
class PingProbe : public QObject {
  Q_OBJECT

public:
  PingProbe(StudioConnection* to, int intervalMs, QObject* parent = nullptr);

  // Starts afresh: forgets the worst so far (pings on their way still count).
  void reset() { worst_ = 0; }
  // Seconds: the worst answer since the reset, or the oldest unanswered ping.
  double worst() const;
  // Whether every ping sent so far has been answered.
  bool allAnswered() const { return waiting_.isEmpty(); }
  int answered() const { return answered_; }

private:
  void ping();

  QPointer<StudioConnection> to_;
  QTimer timer_;
  QElapsedTimer clock_;
  QHash<int, qint64> waiting_;  // ping number -> sent at, ns
  int next_ = 1;
  int answered_ = 0;
  double worst_ = 0;
};
