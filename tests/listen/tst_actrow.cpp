// Qt Quick tests of the session action row (actrow/tst_*.qml) against a real
// Session whose camera is the test pattern, run once per form.
#include "ListenDriver.h"

#include "media/MyCamera.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

// What QML cannot read of the session's camera.
class CameraProbe : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  Q_INVOKABLE bool back(QObject* session) const { return qobject_cast<Session*>(session)->camera()->back(); }
  Q_INVOKABLE bool running(QObject* session) const {
    auto* camera = qobject_cast<Session*>(session)->camera();
    camera->sync();
    return camera->running();
  }
};

class Setup : public QObject {
  Q_OBJECT
public slots:
  void applicationAvailable() { qputenv("CORVINTALE_CAMERA", "test:0"); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), new ListenDriver(engine));
    engine->rootContext()->setContextProperty(QStringLiteral("camProbe"), new CameraProbe(engine));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(actrow, Setup)
#include "tst_actrow.moc"
