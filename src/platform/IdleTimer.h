#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

// The desktop's idle timer: while disabled the screen stays awake. Held through
// org.freedesktop.ScreenSaver Inhibit and released with UnInhibit; the desktop
// also drops the hold when the process ends. Without a bus or a screen saver
// service nothing happens. Main thread only.
class IdleTimer final : public QObject {
  Q_OBJECT
public:
  static IdleTimer& shared();

  // Holds on `bus` (tests use their own connection).
  explicit IdleTimer(const QDBusConnection& bus, QObject* parent = nullptr);

  bool disabled() const { return wanted_; }
  void setDisabled(bool disabled);

private:
  void inhibit();
  void inhibited(quint32 cookie);
  void uninhibit();

  QDBusConnection bus_;
  bool wanted_ = false;
  bool asking_ = false;             // an Inhibit call is on its way
  std::optional<quint32> cookie_;   // the hold the service granted
};
