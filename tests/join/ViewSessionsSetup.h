#pragma once

#include "join/ViewSessions.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

// Qt Quick test set-up shared by the view tests that drive real sessions: the
// sessions (context property "sessions") live while the application does.
class ViewSessionsSetup : public QObject {
  Q_OBJECT
public slots:
  void applicationAvailable() { sessions_ = std::make_unique<ViewSessions>(); }
  void qmlEngineAvailable(QQmlEngine* engine)
  {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("sessions"), sessions_.get());
  }
  void cleanupTestCase() { sessions_.reset(); }

private:
  std::unique_ptr<ViewSessions> sessions_;
};
