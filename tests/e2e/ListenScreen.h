#pragma once

#include "session/Session.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QtTest>

// The listening screen over the session in a window of that size, shown; false
// when the view did not load or show.
inline bool showListenView(QQuickView& view, Session& s, QSize size) {
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&s)}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml")));
  if (!view.rootObject()) return false;
  view.resize(size);
  view.show();
  return QTest::qWaitForWindowExposed(&view);
}
