/*
 * Turns timing sums gathered by several threads into periodic log lines. Callers add to the shared
 * fields under the lock and then call flush(), which formats and zeroes them once the period is
 * over and appends the text after unlocking. No timer runs, so an idle stretch writes nothing
 * until the next flush().
 */
#include "media/VTime.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace {
QString logPath() {
  // Our own data folder, never a name from the network.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return QDir(dir).filePath(QString::fromLatin1(VTime::kFileName));
}

double average(double total, int count) { return count ? total / count : 0; }
}  // namespace

VTime& VTime::shared() {
  static VTime collector(logPath());  // thread-safe one-time initialisation
  return collector;
}

VTime::VTime(QString path) : last(Clock::now()), url(std::move(path)) {}

QByteArray VTime::line(double now) const {
  const QString time =
      QDateTime::fromMSecsSinceEpoch(qint64(now * 1000)).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
  char text[256];
  // Each sum is divided by its own count, and an empty count prints 0. Kilobytes round down: 1500
  // bytes show as 1KB.
  std::snprintf(text, sizeof text,
                " rx %d pics %lldKB queue %.0fms decode %.0fms main %.0fms backlog %d"
                " | cam sent %d dropped %d upload %.0fms (max %.0f)\n",
                n, bytes / 1024, average(qMs, n), average(dMs, n), average(mMs, m), maxBack, sent,
                dropped, average(sendMs, sent), sendMax);
  return time.toUtf8() + text;
}

void VTime::reset() {
  n = 0;
  bytes = 0;
  maxBack = 0;
  qMs = dMs = mMs = 0;
  m = 0;
  sent = dropped = 0;
  sendMs = sendMax = 0;
}

void VTime::flush() {
  QByteArray text;
  {
    std::lock_guard g(l);
    const double now = Clock::now();
    if (now - last < kPeriod) return;
    // Formatting, zeroing and moving `last` share one locked section, so no addition is lost
    // between them and a second thread flushing now returns early.
    text = line(now);
    reset();
    last = now;
  }
  // Outside the lock: a slow disk never holds up the picture pipeline.
  QDir().mkpath(QFileInfo(url).absolutePath());
  QFile file(url);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(text);
}
