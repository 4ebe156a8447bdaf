#include "platform/AppState.h"

#include <QGuiApplication>

namespace AppState {

bool active() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace AppState
