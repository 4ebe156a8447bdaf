#pragma once

#include <QString>

#include <mutex>

// Process-wide timing of picture traffic in both directions: the studio-picture
// decoder and the camera uplink add to the statistics under `l`, then call flush(),
// which appends one summary line to the log at most once a second and starts the
// next period from zero. Nothing reads the log back.
class VTime final {
public:
  // The log's file name, inside the user's application data folder.
  static constexpr const char* kFileName = "video-timing.log";
  // A line covers at least this long, so the log grows by one line a second at most.
  static constexpr double kPeriod = 1.0;

  // The collector, made on first use from any thread; kept for the process's life.
  static VTime& shared();

  // A collector writing to `path` (shared() passes the data folder's log).
  explicit VTime(QString path);
  VTime(const VTime&) = delete;
  VTime& operator=(const VTime&) = delete;

  // Writes a line when a period has passed since the last one; call it after
  // unlocking `l`. Runs on the caller's thread; file errors lose the line.
  void flush();

  const QString& path() const { return url; }

  // Writers lock `l` and change the fields directly, several in one section.
  std::mutex l;
  int n = 0;           // tile messages decoded
  long long bytes = 0; // their total size
  int maxBack = 0;     // largest picture backlog seen after a decode
  double qMs = 0;      // receipt to start of decoding, summed
  double dMs = 0;      // decoding, summed
  double mMs = 0;      // end of decoding to publication on the main thread, summed
  int m = 0;           // pictures published
  int sent = 0;        // own camera frames delivered
  int dropped = 0;     // own camera frames skipped by the send pacing
  double sendMs = 0;   // their delivery times, summed
  double sendMax = 0;  // longest delivery time

private:
  // The line for the current statistics at wall-clock time `now` (seconds).
  QByteArray line(double now) const;
  void reset();

  double last;  // when the last line was written (creation time at first)
  const QString url;
};
