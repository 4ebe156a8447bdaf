// Qt Quick tests of the join screen (qml/tst_*.qml) with real sessions and a test
// studio on 127.0.0.1, run once per form: desktop, and phone.
#include "join/ViewSessions.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "platform/Form.h"

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)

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

QUICK_TEST_MAIN_WITH_SETUP(join_view, Setup)
#include "tst_join_view.moc"
