#include "platform/AppState.h"

#include "platform/Form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace {
bool inBackground(Qt::ApplicationState s) { return s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended; }

bool inSight(const QWindow* w) { return w->isVisible() && !(w->windowStates() & Qt::WindowMinimized); }
}  // namespace

AppState& AppState::shared() {
  // Kept for the process, like the application it follows.
  static AppState* const instance = new AppState();
  return *instance;
}

AppState::AppState(QObject* parent) : QObject(parent) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  state_ = QGuiApplication::applicationState();
  // Set directly, not through moveTo(), so the starting state emits no signal.
  life_ = lifeState();
  QObject::connect(app, &QGuiApplication::applicationStateChanged, this, &AppState::apply);
  if (!isMac()) return;
  // Windows shown later are found by their show event.
  app->installEventFilter(this);
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible()) watch(w);
}

void AppState::apply(Qt::ApplicationState state) {
  state_ = state;
  moveTo(lifeState());
}

Qt::ApplicationState AppState::lifeState() const {
  if (!isMac()) return state_;
  if (outOfSight_ || inBackground(state_)) return Qt::ApplicationHidden;
  return Qt::ApplicationActive;
}

void AppState::moveTo(Qt::ApplicationState life) {
  const Qt::ApplicationState before = life_;
  // Stored before any signal, so a slot that leads back here compares with the new state.
  life_ = life;
  if (life == before) return;
  if (life == Qt::ApplicationActive) {
    emit becameActive();
  } else if (life == Qt::ApplicationInactive) {
    if (before == Qt::ApplicationActive) emit resignedActive();
  } else if (!inBackground(before)) {
    // Active to Hidden emits both signals, Inactive to Hidden only the second, Hidden to Suspended
    // neither.
    if (before == Qt::ApplicationActive) emit resignedActive();
    emit enteredBackground();
  }
}

bool AppState::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWindowType()) watch(static_cast<QWindow*>(watched));
  return false;
}

void AppState::watch(QWindow* window) {
  // The windows the listener looks at; a tooltip or popup coming and going is no move.
  const Qt::WindowType type = window->type();
  if (!window->isTopLevel() || (type != Qt::Window && type != Qt::Dialog) || windows_.contains(window)) return;
  windows_.insert(window);
  QObject::connect(window, &QWindow::visibilityChanged, this, &AppState::windowsChanged);
  QObject::connect(window, &QObject::destroyed, this, [this, window] {
    windows_.remove(window);
    if (!windows_.isEmpty()) {
      windowsChanged();
      return;
    }
    // The last window going away (the app closing) is no return to the
    // foreground: the app stays where it was until Qt's own state next changes.
    outOfSight_ = false;
  });
}

void AppState::windowsChanged() {
  bool anyInSight = windows_.isEmpty();  // no window yet: nothing says background
  for (const QWindow* w : std::as_const(windows_)) anyInSight = anyInSight || inSight(w);
  outOfSight_ = !anyInSight;
  moveTo(lifeState());
}
