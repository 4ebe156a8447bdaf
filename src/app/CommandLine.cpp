#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

std::optional<int> answerCommandLine(int argc, char** argv)
{
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Listen to live studio sessions."));
  parser.addPositionalArgument(QStringLiteral("link"),
                               QStringLiteral("A studio's name or session link to join (palvorenix:…)."),
                               QStringLiteral("[link]"));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  // Unknown options are not an error here: the application object reads its own.
  parser.parse(arguments);

  const bool helpAll = parser.isSet(QStringLiteral("help-all"));
  if (!parser.isSet(help) && !parser.isSet(version) && !helpAll)
    return std::nullopt;
  // The help text names the program from a running application: a core one,
  // which needs no display, ended before the app proper starts.
  QCoreApplication core(argc, argv);
  // --help-all adds nothing here: the display options belong to the app proper.
  if (parser.isSet(help) || helpAll)
    std::fputs(qPrintable(parser.helpText()), stdout);
  else
    std::printf("corvintale %s\n", CORVINTALE_VERSION);
  return 0;
}
