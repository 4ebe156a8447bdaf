// Qt Quick tests of the pictures area and the full-screen viewer (qml_pictures/)
// against a real Session, once per form: the desktop, and the phone.
#include "PictureDriver.h"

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
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), new PictureDriver(engine));
    engine->rootContext()->setContextProperty(QStringLiteral("testPhone"),
                                              qEnvironmentVariable("CORVINTALE_FORM") == QLatin1String("phone"));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(pictures_view, Setup)
#include "tst_pictures_view.moc"
