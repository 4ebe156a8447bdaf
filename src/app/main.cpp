#include "app/CommandLine.h"
#include "app/CorvintaleApp.h"
#include "app/GraphicsChoice.h"
#include "platform/SystemCameras.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

int main(int argc, char** argv)
{
  if (const auto answered = answerCommandLine(argc, argv))
    return *answered;
  chooseGraphics(argc, argv); // before the application and its window
  CorvintaleApp app(argc, argv);
  SystemCameras::install();  // before the session, which opens the camera source
  return app.run();
}
