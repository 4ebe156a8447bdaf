// Qt Quick tests of the kit's components (qml/tst_*.qml), run once per form: the
// desktop at the standard text size, and the phone at a very large text size.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "platform/Form.h"
#include "platform/TextScale.h"

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

class Setup : public QObject {
  Q_OBJECT
public slots:
  void qmlEngineAvailable(QQmlEngine* engine)
  {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("testTextScale"), desktopTextScale());
    engine->rootContext()->setContextProperty(QStringLiteral("testPhone"),
                                              qEnvironmentVariable("CORVINTALE_FORM") == QLatin1String("phone"));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(design_kit, Setup)
#include "tst_design_kit.moc"
