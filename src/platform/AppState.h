#pragma once

#include <QObject>
#include <QSet>

class QWindow;

// The application's moves between the foreground and the background. Qt's
// application state tells whether a window of the app has the focus (`isActive`).
// On a phone it is also the life cycle: Active is the foreground, Inactive "will
// resign active", Hidden and Suspended the background. On the desktop a focus
// change is no move: the background is every window of the app hidden or
// minimised (or Qt's Hidden and Suspended), and a window shown again is the
// return; the last window destroyed is no move. A move straight from the
// foreground to the background reports both steps, in order; the way back
// reports only the return. Main thread.
class AppState final : public QObject {
  Q_OBJECT
public:
  static AppState& shared();

  // Follows the running QGuiApplication, if any, from its current state, and on
  // the desktop its windows.
  explicit AppState(QObject* parent = nullptr);

  bool isActive() const { return state_ == Qt::ApplicationActive; }
  Qt::ApplicationState state() const { return state_; }
  // A new state, as Qt reports it; signals the moves it makes.
  void apply(Qt::ApplicationState state);

signals:
  void resignedActive();
  void enteredBackground();
  void becameActive();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The state the moves follow: Qt's own, or on the desktop Hidden while no
  // window of the app is in sight.
  Qt::ApplicationState lifeState() const;
  void moveTo(Qt::ApplicationState life);
  void watch(QWindow* window);
  void windowsChanged();

  Qt::ApplicationState state_ = Qt::ApplicationInactive;
  Qt::ApplicationState life_ = Qt::ApplicationInactive;
  QSet<QWindow*> windows_;  // the app's windows shown at least once, while they live
  bool outOfSight_ = false;
};
