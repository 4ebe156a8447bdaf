#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

// A stand-in for the desktop's screen saver on the test bus: it owns
// org.freedesktop.ScreenSaver on a connection of its own and records every Inhibit
// and UnInhibit with the caller's unique name, so a test reads only its own calls
// even when other programs on the bus call it too.
class FakeScreenSaver final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
  struct Call {
    QString sender;
    QString method;
    quint32 cookie;
  };

  FakeScreenSaver()
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-screensaver"))) {
    bus_.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportAllSlots);
    registered_ = bus_.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
  }
  ~FakeScreenSaver() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
  }

  bool registered() const { return registered_; }

  // The calls from one caller, as "Inhibit" / "UnInhibit" in order.
  QStringList methodsFrom(const QString& sender) const {
    QStringList out;
    for (const Call& c : calls_)
      if (c.sender == sender) out << c.method;
    return out;
  }
  // Holds granted to that caller and not released.
  int heldBy(const QString& sender) const {
    int held = 0;
    for (const Call& c : calls_) {
      if (c.sender != sender) continue;
      if (c.method == QLatin1String("Inhibit")) ++held;
      else if (c.method == QLatin1String("UnInhibit") && released(c.cookie)) --held;
    }
    return held;
  }

public slots:
  uint Inhibit(const QString& application, const QString& reason) {
    Q_UNUSED(application);
    Q_UNUSED(reason);
    const quint32 cookie = next_++;
    calls_.push_back({message().service(), QStringLiteral("Inhibit"), cookie});
    return cookie;
  }
  void UnInhibit(uint cookie) { calls_.push_back({message().service(), QStringLiteral("UnInhibit"), cookie}); }

private:
  // An UnInhibit counts only with a cookie this service handed out.
  bool released(quint32 cookie) const {
    for (const Call& c : calls_)
      if (c.method == QLatin1String("Inhibit") && c.cookie == cookie) return true;
    return false;
  }

  QDBusConnection bus_;
  bool registered_ = false;
  quint32 next_ = 7;  // not 0, so a cookie of 0 sent by mistake is told apart
  QList<Call> calls_;
};
