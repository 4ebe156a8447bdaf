// Qt Quick tests of the views around the listening screen's content (frame/tst_*.qml):
// the top bar and leaving, the session clock, the reconnect banner, the reaction
// picker and the floating reactions, over real sessions (`driver`: not connected,
// its values set by hand; `frame`: joined to the test studio), once per form.
#include "FrameDriver.h"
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
    engine->rootContext()->setContextProperty(QStringLiteral("frame"), new FrameDriver(engine));
    engine->rootContext()->setContextProperty(QStringLiteral("testPhone"),
                                              qEnvironmentVariable("CORVINTALE_FORM") == QLatin1String("phone"));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(listen_frame, Setup)
#include "tst_listen_frame.moc"
