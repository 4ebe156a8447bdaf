// Qt Quick tests of the window's root view over a real session, in both forms.
#include "join/ViewSessionsSetup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)

QUICK_TEST_MAIN_WITH_SETUP(root_view, ViewSessionsSetup)
