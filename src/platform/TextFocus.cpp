#include "platform/TextFocus.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QVariant>

void resignTextFocus() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // The focus object is a view's item; its writable "focus" property lets it go
  // without this layer knowing the view toolkit. Only a text item: a control that
  // took the focus meanwhile (the one that opened what closed) keeps it.
  QObject* input = QGuiApplication::focusObject();
  if (input && input->property("focus").isValid() && input->inherits("QQuickItem")) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(input, &query);
    if (query.value(Qt::ImEnabled).toBool())
      input->setProperty("focus", false);
  }
  QGuiApplication::inputMethod()->hide();
}
