// teststudio: the test studio as a program, for trying the app by hand.
#include "StudioConsole.h"
#include "TestStudio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTextStream>
#include <unistd.h>

#include <algorithm>

namespace {

// Looks the name up without regard to case, so the keys in the table must stay lower case:
// "turnedAway" is found as "turnedaway". An unknown name gives nullopt, which main() turns into a
// usage error.
std::optional<TestStudio::Admission> admissionNamed(const QString& name) {
  using A = TestStudio::Admission;
  static const QHash<QString, A> names{{"hello", A::hello},           {"waiting", A::waiting},
                                       {"password", A::password},     {"full", A::full},
                                       {"turnedaway", A::turnedAway}, {"none", A::none}};
  const auto it = names.find(name.toLower());
  if (it == names.end()) return std::nullopt;
  return *it;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("teststudio"));
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("A studio and relay on loopback addresses for trying the listener app."));
  p.addHelpOption();
  const QCommandLineOption port({"p", "port"}, "Port on every address (0: any free port).", "port", "0");
  const QCommandLineOption name({"n", "name"}, "Studio name that the status look-up reports as live.", "name",
                                "studio");
  const QCommandLineOption code("code", "Session code in the session link /s/<code>.", "code", "TESTSESSION");
  const QCommandLineOption second("second-address", "Also answer on 127.0.0.2 (relay rotation).");
  const QCommandLineOption admission(
      "admission", "What a joining listener gets: hello, waiting, password, full, turnedaway or none.", "kind",
      "hello");
  const QCommandLineOption password("password", "Session password (implies --admission password).", "text");
  const QCommandLineOption meeting("meeting",
                                   "Meeting code (6-20 letters or digits) whose credential also admits "
                                   "(implies --admission password).",
                                   "code");
  const QCommandLineOption salt("salt", "Salt of the access credential (ten lower-case letters and a colon).",
                                "salt", AccessCheck::kDefaultSalt);
  const QCommandLineOption hello("hello", "JSON object of keys added to the studio's \"hello\".", "json");
  const QCommandLineOption sound("signal", "What the studio plays: tone (440 Hz), loop (a short musical loop) or none.",
                                 "signal", "loop");
  const QCommandLineOption format("format", "Audio format until the listener chooses: f32, s24, s16 or aac.",
                                  "format", "s24");
  const QCommandLineOption ping("ping", "Seconds between the studio's pings (0: none).", "seconds", "2");
  const QCommandLineOption pictures("pictures",
                                    "Offer the studio's screen (\"screen\":true in the \"hello\", unless --hello "
                                    "sets it) and send this many test pictures a second on every pictures socket.",
                                    "count", "4");
  p.addOptions({port, name, code, second, admission, password, meeting, salt, hello, sound, format, ping, pictures});
  p.process(app);

  TestStudio::Options o;
  o.port = quint16(p.value(port).toUInt());
  o.name = p.value(name);
  o.code = p.value(code);
  if (p.isSet(second)) o.addresses << QHostAddress(QStringLiteral("127.0.0.2"));
  const auto a = admissionNamed(p.value(admission));
  if (!a) {
    err << "unknown --admission " << p.value(admission) << Qt::endl;
    return 2;
  }
  o.admission = *a;
  if (p.isSet(password)) {
    o.password = p.value(password);
    o.admission = TestStudio::Admission::password;
  }
  if (p.isSet(meeting)) {
    o.meetingCode = p.value(meeting).toLower();
    o.admission = TestStudio::Admission::password;
  }
  o.salt = p.value(salt).toUtf8();
  if (p.isSet(hello)) {
    const QJsonDocument d = QJsonDocument::fromJson(p.value(hello).toUtf8());
    if (!d.isObject()) {
      err << "--hello wants a JSON object" << Qt::endl;
      return 2;
    }
    o.hello = d.object();
  }
  // Without the offer the app opens no pictures socket: asking for pictures asks for it.
  if (p.isSet(pictures) && !o.hello.contains(QStringLiteral("screen"))) o.hello[QStringLiteral("screen")] = true;

  const QString signal = p.value(sound).toLower();
  if (signal == QLatin1String("tone"))
    o.sound = AudioStream::Sound::tone;
  else if (signal == QLatin1String("loop"))
    o.sound = AudioStream::Sound::loop;
  else if (signal == QLatin1String("none"))
    o.sound.reset();
  else {
    err << "unknown --signal " << signal << Qt::endl;
    return 2;
  }
  if (!AudioStream::formatNamed(p.value(format))) {
    err << "unknown --format " << p.value(format) << Qt::endl;
    return 2;
  }
  o.format = p.value(format);
  o.pingInterval = p.value(ping).toDouble();
  o.picturesPerSecond = std::clamp(p.value(pictures).toInt(), 1, 60);
  o.people = true;  // a person trying the app sees the listener count

  TestStudio studio(o);
  if (!studio.start()) {
    err << "teststudio: cannot listen on port " << o.port << Qt::endl;
    return 1;
  }
  for (int i = 0; i < studio.addresses().size(); ++i)
    out << "listening on " << studio.addresses()[i].toString() << ":" << studio.port() << Qt::endl;
  out << "studio name: " << o.name << Qt::endl;
  out << "session link: " << studio.sessionLink() << Qt::endl;
  if (!o.meetingCode.isEmpty()) out << "meeting join text: " << o.name << "?m=" << o.meetingCode << Qt::endl;
  out << "status look-up: " << studio.listenRoot().toString() << "?status=1&u=" << o.name << Qt::endl;
  QObject::connect(&studio, &TestStudio::connectionOpened, &studio, [&out](StudioConnection* c) {
    out << "listener " << c->id() << " opened " << c->path() << "?" << c->query().toString() << Qt::endl;
  });
  QObject::connect(&studio, &TestStudio::messageReceived, &studio,
                   [&out](StudioConnection* c, const StudioConnection::Message& m) {
                     if (!m.binary) out << "listener " << c->id() << ": " << m.text() << Qt::endl;
                   });

  // Commands on standard input, one per line ("help" lists them).
  StudioConsole console(studio);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &studio, [&] {
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {  // end of input: keep serving without a console
      input.setEnabled(false);
      return;
    }
    pending.append(chunk, qsizetype(n));
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QString answer = console.run(QString::fromUtf8(pending.left(end)));
      pending.remove(0, end + 1);
      if (!answer.isEmpty()) out << answer << Qt::endl;
    }
  });
  out << "type help for commands" << Qt::endl;
  return app.exec();
}
