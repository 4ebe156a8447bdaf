#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The options Qt's application, its X11 platform and Qt Quick Controls read for
// themselves (each also with two dashes). They are known here so that the app
// proper gets them, and hidden from the help.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                       "qwindowicon", "icon", "session", "display", "name",
                                       "visual", "style", "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "testability", "cmap", "sync", "nograb", "dograb"};

void addQtOptions(QCommandLineParser& parser)
{
  auto hidden = [&](const char* name, const QString& valueName) {
    QCommandLineOption o(QString::fromLatin1(name), QString(), valueName);
    o.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(o);
  };
  for (const char* name : kQtValueOptions)
    hidden(name, QStringLiteral("value"));
  for (const char* name : kQtFlagOptions)
    hidden(name, QString());
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv)
{
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  // Qt's own options are single-dash words ("-platform offscreen").
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral("Listen to live studio sessions."));
  parser.addPositionalArgument(QStringLiteral("link"),
                               QStringLiteral("A studio's name or session link to join (palvorenix:…)."),
                               QStringLiteral("[link]"));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  addQtOptions(parser);
  const bool understood = parser.parse(arguments);

  const bool helpAll = parser.isSet(QStringLiteral("help-all"));
  if (understood && !parser.isSet(help) && !parser.isSet(version) && !helpAll)
    return std::nullopt;
  // The help text names the program from a running application: a core one,
  // which needs no display, ended before the app proper starts.
  QCoreApplication core(argc, argv);
  if (!understood) {
    std::fprintf(stderr, "corvintale: %s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
    return 2;
  }
  // --help-all adds nothing here: the display options belong to the app proper.
  if (parser.isSet(help) || helpAll)
    std::fputs(qPrintable(parser.helpText()), stdout);
  else
    std::printf("corvintale %s\n", CORVINTALE_VERSION);
  return 0;
}
