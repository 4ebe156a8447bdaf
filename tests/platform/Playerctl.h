#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QtTest>

// Holds "org.mpris.MediaPlayer2.corvintale" on a connection of its own (unless
// another program already does), so this process's players take their
// ".instance<pid>" names, which `playerctl -p` matches exactly even while other
// tests on the bus publish players of their own.
class PlainPlayerNameTaken {
public:
  PlainPlayerNameTaken()
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("plain-name"))) {
    bus_.registerService(QStringLiteral("org.mpris.MediaPlayer2.corvintale"));
  }
  ~PlainPlayerNameTaken() { QDBusConnection::disconnectFromBus(QStringLiteral("plain-name")); }

private:
  QDBusConnection bus_;
};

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
