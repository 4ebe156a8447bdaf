#pragma once

#include <QByteArray>
#include <QProcess>

#include <cstdlib>

// A session bus of the process's own whose Secret Service takes every call and
// never answers (tools/silentsecrets): a locked keyring with its prompt up, or a
// hung one. Made before anything in the process talks to D-Bus, which reads the
// bus address once; both programs end with this object.
class SilentSecretsBus {
public:
  SilentSecretsBus() {
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    if (!bus.waitForReadyRead(5000)) return;
    address = bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    service.start(QStringLiteral(CORV_SILENTSECRETS), {});
    // It says so once it owns the name.
    serving = service.waitForReadyRead(5000) && service.readLine().startsWith("serving");
  }
  ~SilentSecretsBus() {
    for (QProcess* p : {&service, &bus}) {
      p->kill();
      p->waitForFinished();
    }
  }
  SilentSecretsBus(const SilentSecretsBus&) = delete;
  SilentSecretsBus& operator=(const SilentSecretsBus&) = delete;

  bool serving = false;
  QByteArray address;

private:
  QProcess bus;
  QProcess service;
};
