// Qt Quick tests of the window's root view over a real session, in both forms.
#include "join/ViewSessions.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)

class Setup : public QObject {
  Q_OBJECT
public slots:
  // The sessions live while the application does.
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

QUICK_TEST_MAIN_WITH_SETUP(root_view, Setup)
#include "tst_root_view.moc"
