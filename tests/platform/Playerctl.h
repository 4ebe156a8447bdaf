#pragma once

#include <QProcess>
#include <QtTest>

// Runs `playerctl -p <player> …` while this process keeps answering the bus (a
// blocking wait would starve the player it talks to). The player name is the bus
// name without "org.mpris.MediaPlayer2.".
inline QString playerctl(const QString& busName, const QStringList& args) {
  const QString player = busName.mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
  QProcess p;
  p.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), player} + args);
  if (!p.waitForStarted()) return QStringLiteral("(playerctl did not start)");
  for (int i = 0; i < 1000 && p.state() != QProcess::NotRunning; ++i) QTest::qWait(10);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
