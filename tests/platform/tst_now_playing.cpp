// Now playing as an MPRIS2 player on the real session bus, read and commanded by
// `playerctl` and by a QtDBus client: on the bus only once used, status and
// metadata, change signals, the commands and their targets, a second instance.
#include "Playerctl.h"
#include "platform/NowPlaying.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QtTest>

namespace {
// Together with a service name this addresses the player in both the property reads and the signal
// subscription.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
// The interface that carries status, metadata and the Can flags; changed() also uses it to pick
// out the player's own changes.
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A publisher on a connection of its own, so the test's client reaches it over
// the bus like any other program.
struct Published {
  // Names the connection in Qt's per-process table. While one is open, connecting again under the
  // same name gives the same connection, so two live publishers need different names.
  QString connection;
  std::unique_ptr<NowPlaying> now;
  explicit Published(const QString& name) : connection(name) {
    now = std::make_unique<NowPlaying>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
  }
  ~Published() {
    // Qt keeps a connection open while a QDBusConnection still refers to it, so the player and
    // whatever it holds go first and the name is given up afterwards.
    now.reset();
    QDBusConnection::disconnectFromBus(connection);
  }
};

// A property read by a client, waited for without blocking the publisher.
QVariant busProperty(const QString& service, const QString& interface, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << interface << name;
  // The publisher lives in this same thread. A blocking call would stop the event loop that has to
  // produce the reply.
  QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(get);
  // Runs the event loop in steps of 10 ms, 500 at most, so a read gives up after about 5 seconds.
  for (int i = 0; i < 500 && !call.isFinished(); ++i) QTest::qWait(10);
  const QDBusPendingReply<QDBusVariant> reply = call;
  // An error reply, or one that has not come in time, gives an invalid QVariant, which callers see
  // as an empty string, false or an empty map.
  return reply.isValid() ? reply.value().variant() : QVariant();
}

QVariantMap demarshalled(const QVariant& v) {
  // QtDBus leaves a map nested inside a variant as an undecoded QDBusArgument, on which toMap()
  // would give an empty map; it has to be cast first.
  if (v.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
  return v.toMap();
}

// Built once and then shared, so that successive set() calls carry the same picture and only the
// title or the rate differs between them.
const QImage& picture() {
  static const QImage art = [] {
    QImage a(8, 8, QImage::Format_ARGB32);
    a.fill(Qt::red);
    return a;
  }();
  return art;
}

// The artist and the picture are fixed. A rate of 1 is expected to read as Playing and a rate of 0
// as Paused.
NowPlaying::Info info(const QString& title, double rate) { return {title, QStringLiteral("Palvorenix"), true, rate, picture()}; }

// playerctl leaves out players that cannot play.
void commandable(NowPlaying& now) {
  now.addTarget(NowPlaying::CommandKind::play, [] { return true; });
  now.addTarget(NowPlaying::CommandKind::pause, [] { return true; });
}
}  // namespace

// Each test publishes a player of its own and looks at it from outside, through busProperty(),
// playerctl or the change signals that changed() collects.
class NowPlayingTest : public QObject {
  Q_OBJECT
  PlainPlayerNameTaken plainName;

public slots:
  void changed(const QString& interface, const QVariantMap& props, const QStringList&) {
    // PropertiesChanged names the interface it is about; changes to other interfaces on the same
    // path would upset the counts in changeSignals().
    if (interface == kPlayer) signals_ << props;
  }

private slots:
  void onTheBusOnlyOnceUsed();
  void statusAndMetadata_data();
  void statusAndMetadata();
  void changeSignals();
  void commands_data();
  void commands();
  void instanceNameWhenTaken();

private:
  // One entry for each player change, in order of arrival. The underscore is needed because Qt
  // defines signals as a macro.
  QList<QVariantMap> signals_;
};

void NowPlayingTest::onTheBusOnlyOnceUsed() {
  Published p(QStringLiteral("np-first"));
  QVERIFY(p.now->busName().isEmpty());
  p.now->set(info(QStringLiteral("Studio"), 1));
  QVERIFY(p.now->busName().startsWith("org.mpris.MediaPlayer2.corvintale.instance"));
  // Asks the bus daemon too, so the name is known to be registered and not merely reported by the
  // player.
  QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(p.now->busName()));
  QCOMPARE(busProperty(p.now->busName(), "org.mpris.MediaPlayer2", "DesktopEntry").toString(), QString("corvintale"));
}

void NowPlayingTest::statusAndMetadata_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<double>("rate");
  QTest::addColumn<bool>("cleared");
  QTest::addColumn<QString>("status");
  QTest::newRow("playing") << "Night Mix" << 1.0 << false << "Playing";
  QTest::newRow("paused") << "Night Mix" << 0.0 << false << "Paused";
  // The rate stays 1 here, so Stopped can only come from the clear() call.
  QTest::newRow("cleared") << "Night Mix" << 1.0 << true << "Stopped";
  QTest::newRow("unicode title") << "Stüdio \u00e9 \U0001F3B5" << 1.0 << false << "Playing";
}

void NowPlayingTest::statusAndMetadata() {
  QFETCH(QString, title);
  QFETCH(double, rate);
  QFETCH(bool, cleared);
  QFETCH(QString, status);
  Published p(QStringLiteral("np-meta"));
  commandable(*p.now);
  p.now->set(info(title, rate));
  if (cleared) p.now->clear();
  // Read after set(), because the name is empty until the player is first used.
  const QString name = p.now->busName();
  QCOMPARE(playerctl(name, {"status"}), status);
  const QVariantMap meta = demarshalled(busProperty(name, kPlayer, "Metadata"));
  // A cleared player keeps its bus name and still answers; what goes is the metadata.
  if (cleared) {
    QVERIFY(meta.isEmpty());
    QCOMPARE(playerctl(name, {"metadata", "title"}), QString());
    return;
  }
  QCOMPARE(playerctl(name, {"metadata", "title"}), title);
  QCOMPARE(playerctl(name, {"metadata", "artist"}), QString("Palvorenix"));
  QCOMPARE(meta.value("xesam:artist").toStringList(), QStringList{"Palvorenix"});
  QVERIFY(!meta.contains("mpris:length"));  // a live stream
  const QUrl art(meta.value("mpris:artUrl").toString());
  QVERIFY(art.isLocalFile());
  // Loading the file back shows that the URL leads to a readable image with the 8 by 8 size of
  // picture().
  QCOMPARE(QImage(art.toLocalFile()).size(), QSize(8, 8));
  QCOMPARE(busProperty(name, kPlayer, "CanSeek").toBool(), false);
}

void NowPlayingTest::changeSignals() {
  Published p(QStringLiteral("np-signals"));
  // The first set() comes before the subscription because the bus name to subscribe to does not
  // exist earlier.
  p.now->set(info("A", 1));
  signals_.clear();
  QDBusConnection::sessionBus().connect(p.now->busName(), kPath, "org.freedesktop.DBus.Properties",
                                        "PropertiesChanged", this, SLOT(changed(QString, QVariantMap, QStringList)));
  p.now->set(info("A", 0));
  QTRY_COMPARE(signals_.size(), 1);
  QCOMPARE(signals_[0].value("PlaybackStatus").toString(), QString("Paused"));
  QVERIFY(!signals_[0].contains("Metadata"));  // the same title and picture

  // Only the title changes now, so this second signal has to carry new metadata.
  p.now->set(info("B", 0));
  QTRY_COMPARE(signals_.size(), 2);
  QCOMPARE(demarshalled(signals_[1].value("Metadata")).value("xesam:title").toString(), QString("B"));

  p.now->clear();
  QTRY_COMPARE(signals_.size(), 3);
  QCOMPARE(signals_[2].value("PlaybackStatus").toString(), QString("Stopped"));
  // The test object outlives this method, so the subscription is taken off before other tests
  // publish.
  QDBusConnection::sessionBus().disconnect(p.now->busName(), kPath, "org.freedesktop.DBus.Properties",
                                           "PropertiesChanged", this, SLOT(changed(QString, QVariantMap, QStringList)));
}

void NowPlayingTest::commands_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("ran");
  QTest::newRow("play") << "play" << "play";
  QTest::newRow("pause") << "pause" << "pause";
  QTest::newRow("play-pause") << "play-pause" << "toggle";
  // No target is registered for stop; the pause target is expected to run in its place.
  QTest::newRow("stop pauses") << "stop" << "pause";
}

void NowPlayingTest::commands() {
  QFETCH(QString, command);
  QFETCH(QString, ran);
  Published p(QStringLiteral("np-commands"));
  QStringList log;
  // The comma expression logs the command and then returns true as the handler's result.
  p.now->addTarget(NowPlaying::CommandKind::play, [&] { return log << "play", true; });
  p.now->addTarget(NowPlaying::CommandKind::pause, [&] { return log << "pause", true; });
  p.now->addTarget(NowPlaying::CommandKind::toggle, [&] { return log << "toggle", true; });
  p.now->set(info("A", 1));
  QCOMPARE(busProperty(p.now->busName(), kPlayer, "CanPause").toBool(), true);
  playerctl(p.now->busName(), {command});
  QTRY_COMPARE(log, QStringList{ran});  // each command acts once
}

// The plain name is held (by this test or by another program): the player takes
// the instance name MPRIS2 gives a second player of one user.
void NowPlayingTest::instanceNameWhenTaken() {
  Published p(QStringLiteral("np-instance"));
  commandable(*p.now);
  p.now->set(info("B", 0));
  // The suffix is the process id: process 4242 would get a name ending in instance4242.
  QCOMPARE(p.now->busName(),
           "org.mpris.MediaPlayer2.corvintale.instance" + QString::number(QCoreApplication::applicationPid()));
  QCOMPARE(playerctl(p.now->busName(), {"metadata", "title"}), QString("B"));
  QCOMPARE(playerctl(p.now->busName(), {"status"}), QString("Paused"));
}

QTEST_GUILESS_MAIN(NowPlayingTest)
#include "tst_now_playing.moc"
