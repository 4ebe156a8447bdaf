#pragma once

#include <QObject>

// The application's moves between the foreground and the background, from Qt's
// application state: Active is the foreground; Inactive (no window has the focus)
// is "will resign active"; Hidden and Suspended are the background. A move
// straight from Active to the background reports both steps, in order, and the
// way back from the background reports only the return to Active. Main thread.
class AppState final : public QObject {
  Q_OBJECT
public:
  static AppState& shared();

  // Follows the running QGuiApplication, if any, from its current state.
  explicit AppState(QObject* parent = nullptr);

  bool isActive() const { return state_ == Qt::ApplicationActive; }
  Qt::ApplicationState state() const { return state_; }
  // A new state, as Qt reports it; signals the moves it makes.
  void apply(Qt::ApplicationState state);

signals:
  void resignedActive();
  void enteredBackground();
  void becameActive();

private:
  Qt::ApplicationState state_ = Qt::ApplicationInactive;
};
