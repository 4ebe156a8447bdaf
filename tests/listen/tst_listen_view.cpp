// Qt Quick tests of the listening screen (qml/tst_*.qml) against a real Session,
// run once per form: the desktop, and the phone.
#include "ListenDriver.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

class Setup : public QObject {
  Q_OBJECT
public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), new ListenDriver(engine));
    engine->rootContext()->setContextProperty(QStringLiteral("testPhone"),
                                              qEnvironmentVariable("CORVINTALE_FORM") == QLatin1String("phone"));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(listen_view, Setup)
#include "tst_listen_view.moc"
