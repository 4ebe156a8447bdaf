#include "StudioConsole.h"

#include "PeerPicture.h"
#include "StudioFlood.h"
#include "TestStudio.h"

#include <QColor>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
const QHash<QString, StatusService::Answer>& statusNames() {
  using A = StatusService::Answer;
  // The keys are lower case because the typed word is lowered before it is looked up.
  static const QHash<QString, A> names{{"live", A::live},       {"notlive", A::notLive}, {"nourl", A::liveWithoutUrl},
                                       {"garbage", A::garbage}, {"silent", A::silent}};
  return names;
}
}  // namespace

QString StudioConsole::help() {
  return QStringLiteral(
      "commands:\n"
      "  letin                      send \"hello\" to every listener not yet admitted\n"
      "  send <json object>         send a message to every connected listener\n"
      "  ping                       send {\"type\":\"ping\",\"t\":0} to every admitted listener\n"
      "  play | stop | cut          the transport of the audio stream\n"
      "  stall | resume             stop / restart the audio stream\n"
      "  drop                       drop every listener's connection\n"
      "  close [code]               close every listener's connection (default 1000)\n"
      "  refuse <address> | accept <address>\n"
      "  peer <id> [name]           show another listener's camera picture\n"
      "  peeroff <id>               remove it\n"
      "  postfile <name>            post a small text file in the chat\n"
      "  picstate <channel> <state> a picture state (1 not allowed, 2 hidden, 3 paused)\n"
      "  status <name> live|notlive|nourl|garbage|silent [url]\n"
      "  flood <kind> [count] [seconds]\n"
      "                             a hostile flood to the newest listener\n"
      "  help\n") +
         QStringLiteral("flood kinds: ") + StudioFlood::names().join(QLatin1Char(' ')) + QLatin1Char('\n');
}

QString StudioConsole::run(const QString& line) {
  const QString trimmed = line.trimmed();
  const QString word = trimmed.section(QLatin1Char(' '), 0, 0).toLower();
  const QString rest = trimmed.section(QLatin1Char(' '), 1).trimmed();
  const QStringList args = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);

  if (word.isEmpty()) return {};
  if (word == QLatin1String("help")) return help();
  if (word == QLatin1String("letin")) {
    const auto waiting = studio_.notAdmitted();
    for (StudioConnection* c : waiting) studio_.letIn(c);
    return QStringLiteral("let in %1 listener(s)").arg(waiting.size());
  }
  if (word == QLatin1String("send")) {
    const QJsonDocument d = QJsonDocument::fromJson(rest.toUtf8());
    if (!d.isObject()) return QStringLiteral("send wants a JSON object");
    const auto all = studio_.admitted() + studio_.notAdmitted();
    for (StudioConnection* c : all) c->send(d.object());
    return QStringLiteral("sent to %1 listener(s)").arg(all.size());
  }
  if (word == QLatin1String("ping")) {
    for (StudioConnection* c : studio_.admitted()) studio_.ping(c, QJsonValue(0));
    return QStringLiteral("pinged");
  }
  if (word == QLatin1String("play") || word == QLatin1String("stop")) {
    studio_.setPlaying(word == QLatin1String("play"));
    return word == QLatin1String("play") ? QStringLiteral("playing") : QStringLiteral("stopped");
  }
  if (word == QLatin1String("cut")) {
    studio_.cut();
    return QStringLiteral("cut");
  }
  if (word == QLatin1String("stall") || word == QLatin1String("resume")) {
    studio_.setStalled(word == QLatin1String("stall"));
    return word == QLatin1String("stall") ? QStringLiteral("stream stalled") : QStringLiteral("stream resumed");
  }
  if (word == QLatin1String("drop")) {
    studio_.dropAll();
    return QStringLiteral("dropped");
  }
  if (word == QLatin1String("close")) {
    bool ok = true;
    const int code = args.isEmpty() ? 1000 : args[0].toInt(&ok);
    if (!ok) return QStringLiteral("close wants a close code");
    const auto all = studio_.admitted() + studio_.notAdmitted();
    for (StudioConnection* c : all) c->close(code);
    return QStringLiteral("closed %1 listener(s) with %2").arg(all.size()).arg(code);
  }
  if (word == QLatin1String("refuse") || word == QLatin1String("accept")) {
    const QHostAddress a(args.value(0));
    if (a.isNull()) return QStringLiteral("%1 wants an address").arg(word);
    studio_.setRefusing(a, word == QLatin1String("refuse"));
    return QStringLiteral("%1 %2").arg(word == QLatin1String("refuse") ? "refusing" : "accepting", a.toString());
  }
  if (word == QLatin1String("peer") || word == QLatin1String("peeroff")) {
    bool ok = false;
    const uint id = args.value(0).toUInt(&ok);
    if (!ok) return QStringLiteral("%1 wants a listener id").arg(word);
    if (word == QLatin1String("peeroff")) {
      studio_.sendPeerPicture(id, QString(), {});
      return QStringLiteral("peer %1 removed").arg(id);
    }
    const QString name = args.mid(1).join(QLatin1Char(' '));
    studio_.sendPeerPicture(id, name, PeerPicture::testJpeg(QColor::fromHsv(int(id * 47 % 360), 160, 200)));
    return QStringLiteral("peer %1 shown").arg(id);
  }
  if (word == QLatin1String("postfile")) {
    if (rest.isEmpty()) return QStringLiteral("postfile wants a file name");
    const int id = studio_.postFile(rest, QStringLiteral("A file from the test studio: %1\n").arg(rest).toUtf8());
    return QStringLiteral("posted %1 as file %2").arg(rest).arg(id);
  }
  if (word == QLatin1String("picstate")) {
    bool okChannel = false, okState = false;
    const int channel = args.value(0).toInt(&okChannel), state = args.value(1).toInt(&okState);
    if (!okChannel || !okState) return QStringLiteral("picstate <channel> <state>");
    studio_.sendPictureState(channel, state);
    return QStringLiteral("picture state %1 on channel %2").arg(state).arg(channel);
  }
  if (word == QLatin1String("status")) {
    const auto it = statusNames().find(args.value(1).toLower());
    if (args.size() < 2 || it == statusNames().end())
      return QStringLiteral("status <name> live|notlive|nourl|garbage|silent [url]");
    studio_.status().set(args[0], *it, args.value(2, studio_.sessionLink()));
    return QStringLiteral("status of %1: %2").arg(args[0], args[1]);
  }
  if (word == QLatin1String("flood")) {
    const std::optional<StudioFlood::Kind> kind = StudioFlood::kindNamed(args.value(0).toLower());
    if (!kind) return QStringLiteral("flood <kind> [count] [seconds]; kinds: ") + StudioFlood::names().join(' ');
    StudioFlood::Spec spec = StudioFlood::standard(*kind);
    if (args.size() > 1) spec.count = args[1].toInt();
    if (args.size() > 2) spec.seconds = args[2].toDouble();
    StudioConnection* to = studio_.latest(StudioFlood::socketOf(*kind));
    if (!to) return QStringLiteral("no listener to flood");
    auto* flood = new StudioFlood(studio_, to, spec, &studio_);
    QObject::connect(flood, &StudioFlood::finished, flood, &QObject::deleteLater);
    flood->start();
    return QStringLiteral("flooding with %1 x %2 over %3 s").arg(spec.count).arg(args[0]).arg(spec.seconds);
  }
  return QStringLiteral("unknown command %1; try help").arg(word);
}
