#include "platform/AppState.h"

#include <QGuiApplication>

namespace {
bool inBackground(Qt::ApplicationState s) { return s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended; }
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
  QObject::connect(app, &QGuiApplication::applicationStateChanged, this, &AppState::apply);
}

void AppState::apply(Qt::ApplicationState state) {
  const Qt::ApplicationState before = state_;
  state_ = state;
  if (state == before) return;
  if (state == Qt::ApplicationActive) {
    emit becameActive();
  } else if (state == Qt::ApplicationInactive) {
    if (before == Qt::ApplicationActive) emit resignedActive();
  } else if (!inBackground(before)) {
    if (before == Qt::ApplicationActive) emit resignedActive();
    emit enteredBackground();
  }
}
