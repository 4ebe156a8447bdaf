// Qt Quick tests of the join screen (qml/tst_*.qml) with real sessions and a test
// studio on 127.0.0.1, run once per form: desktop, and phone.
#include "join/ViewSessionsSetup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "platform/Form.h"

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)

QUICK_TEST_MAIN_WITH_SETUP(join_view, ViewSessionsSetup)
