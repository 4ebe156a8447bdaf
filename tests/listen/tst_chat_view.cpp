// Qt Quick tests of the chat views (chat/tst_*.qml) against a real Session, run
// once per form: the desktop, and the phone.
#include "ChatDriver.h"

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
    engine->rootContext()->setContextProperty(QStringLiteral("chat"), new ChatDriver(engine));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(chat_view, Setup)
#include "tst_chat_view.moc"
