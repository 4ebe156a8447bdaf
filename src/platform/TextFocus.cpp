#include "platform/TextFocus.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QVariant>

void resignTextFocus() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // The focus object is a view's item; its writable "focus" property lets it go
  // without this layer knowing the view toolkit.
  if (QObject* input = QGuiApplication::focusObject();
      input && input->property("focus").isValid() && input->inherits("QQuickItem")) {
    input->setProperty("focus", false);
  }
  QGuiApplication::inputMethod()->hide();
}
