// The session model: start-up from the settings, the assignment rule, the side
// effects of assignment, and the keyed list models.
#include "SessionFixture.h"

#include "media/Player.h"
#include "platform/Clock.h"

#include <QSignalSpy>
#include <QtTest>

// Checks what a Session holds after start-up and what assignments do to its signals, the settings,
// the player and the list models. Each test makes its session from a SessionFixture, whose
// stored() gives access to the same settings the session reads and writes; startUp fills them
// before the session exists. To tell a change from an equal assignment, tests attach signal spies,
// assign values again and compare the counts. The clock is virtual in every test, so times can be
// compared exactly.
class SessionModelTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before each data row too. Virtual time moves only through Clock::advance, which is why
  // later checks can compare with Clock::now() for equality.
  void init() { Clock::useVirtual(2.0e9); }
  void cleanup() { Clock::useReal(); }

  void startUp_data();
  void startUp();
  void initialValues();
  void assignmentNotifiesOnlyChanges_data();
  void assignmentNotifiesOnlyChanges();
  void structuredValuesCompareByContent();
  void latencySideEffectOnEveryAssignment_data();
  void latencySideEffectOnEveryAssignment();
  void monoAndNameRewriteOnEqualAssignment();
  void songPlayingQuietsOnlyOnChange();
  void pickQualityStoresBothKeys();
  void listsNotifyOnEveryAssignment();
  void keyedRowsMoveByKey();
  void settingsKeysSurviveSlashes();
};

// "qualityPick" wins over "quality". An "f32" found only under "quality" turns into "s24", while
// one under "qualityPick" is the listener's own choice and stays. Codes the session doesn't know
// pass through.
void SessionModelTest::startUp_data() {
  QTest::addColumn<QVariantMap>("stored");
  QTest::addColumn<QString>("quality");
  QTest::addColumn<bool>("mono");
  QTest::addColumn<QString>("name");

  QTest::newRow("nothing stored") << QVariantMap{} << "s24" << false << "";
  QTest::newRow("old f32 read as s24") << QVariantMap{{"quality", "f32"}} << "s24" << false << "";
  QTest::newRow("pick over quality") << QVariantMap{{"quality", "s16"}, {"qualityPick", "aac"}} << "aac" << false << "";
  QTest::newRow("picked f32 stays") << QVariantMap{{"quality", "s24"}, {"qualityPick", "f32"}} << "f32" << false << "";
  QTest::newRow("unknown code used unchanged") << QVariantMap{{"quality", "x8"}} << "x8" << false << "";
  QTest::newRow("mono and untrimmed name") << QVariantMap{{"mono", true}, {"name", " Ann "}} << "s24" << true << " Ann ";
}

void SessionModelTest::startUp() {
  QFETCH(QVariantMap, stored);
  QFETCH(QString, quality);
  QFETCH(bool, mono);
  QFETCH(QString, name);
  SessionFixture f;
  {
    // The block ends the life of this object before the session is made, so the session starts
    // from settings that are already written.
    Settings s = f.stored();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
      // Keeps the stored type: "mono" goes in as a Bool, everything else in the table as a string.
      if (it.value().typeId() == QMetaType::Bool) s.setBool(it.key(), it.value().toBool());
      else s.setString(it.key(), it.value().toString());
    }
  }
  const auto session = f.make();
  QCOMPARE(session->quality(), quality);
  // With "s16" stored and "aac" picked, for example, the "quality" key itself holds "aac"
  // afterwards.
  QCOMPARE(f.stored().string("quality"), quality);  // rewritten at every start
  QCOMPARE(session->mono(), mono);
  // The player keeps its own mono flag, which has to follow the stored setting from the start,
  // without any assignment by a view.
  QCOMPARE(session->player().mono.load(), mono);
  QCOMPARE(session->name(), name);
  QCOMPARE(session->state().kind, Session::State::idle);
  // Nothing starts: no engine, no socket, no timer.
  QVERIFY(!session->player().hasEngine());
  QVERIFY(!session->ws());
  QVERIFY(!session->timer());
}

void SessionModelTest::initialValues() {
  SessionFixture f;
  const auto s = f.make();
  QCOMPARE(s->myId, 4294967295u);
  QCOMPARE(s->rate(), 48000);
  QVERIFY(s->started());
  QVERIFY(s->camAllowed());
  QCOMPARE(s->autoPick(), QString("Low"));
  QCOMPARE(s->dbL(), -90.0f);
  QCOMPARE(s->history().size(), 2);
  QCOMPARE(s->history()[0], QList<float>(56, 0.0f));
  QCOMPARE(s->history()[1], QList<float>(56, 0.0f));
  // Audio counts as having just arrived, whereas heardAt starts in the distant past. The exact
  // comparison works because the clock stands still.
  QCOMPARE(s->lastAudio.load(), Clock::now());
  QCOMPARE(s->heardAt, Clock::kDistantPast);
  QCOMPARE(s->agcGain, 4.0f);
  QVERIFY(!s->gate());
  QVERIFY(!s->base);
  // The same target that the latency values 0 and 1 give in the table further down.
  QCOMPARE(s->player().baseTarget.load(), 0.004);
}

// Through the meta-object system, as the views assign them.
void SessionModelTest::assignmentNotifiesOnlyChanges_data() {
  QTest::addColumn<QByteArray>("property");
  // Has to differ from the property's initial value, or the first real change would go unnoticed:
  // rate starts at 48000, so its row uses 44100.
  QTest::addColumn<QVariant>("other");

  QTest::newRow("studio") << QByteArray("studio") << QVariant("Room A");
  QTest::newRow("rate") << QByteArray("rate") << QVariant(44100);
  QTest::newRow("started") << QByteArray("started") << QVariant(false);
  QTest::newRow("levelL") << QByteArray("levelL") << QVariant(0.5f);
  QTest::newRow("songSec") << QByteArray("songSec") << QVariant(12.25);
  QTest::newRow("camFlips") << QByteArray("camFlips") << QVariant(3);
  QTest::newRow("unread") << QByteArray("unread") << QVariant(2);
  QTest::newRow("full") << QByteArray("full") << QVariant("p42");
  QTest::newRow("latency") << QByteArray("latency") << QVariant(3);
  QTest::newRow("quality") << QByteArray("quality") << QVariant("aac");
  QTest::newRow("mono") << QByteArray("mono") << QVariant(true);
  QTest::newRow("name") << QByteArray("name") << QVariant("Ann");
}

void SessionModelTest::assignmentNotifiesOnlyChanges() {
  QFETCH(QByteArray, property);
  QFETCH(QVariant, other);
  SessionFixture f;
  const auto s = f.make();
  // An unknown name gives index -1 and with it an invalid property, which the next check catches
  // before the spy is attached.
  const QMetaProperty p = s->metaObject()->property(s->metaObject()->indexOfProperty(property));
  QVERIFY(p.isValid() && p.hasNotifySignal() && p.isWritable());
  QSignalSpy spy(s.get(), p.notifySignal());
  const QVariant initial = s->property(property);

  // The count goes 0, 1, 1, 2: the initial value again is silent, another value notifies,
  // repeating it is silent, and going back notifies once more.
  QVERIFY(s->setProperty(property, initial));
  QCOMPARE(spy.count(), 0);
  QVERIFY(s->setProperty(property, other));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(s->property(property), other);
  QVERIFY(s->setProperty(property, other));
  QCOMPARE(spy.count(), 1);
  QVERIFY(s->setProperty(property, initial));
  QCOMPARE(spy.count(), 2);
}

// State, gate, history and typing names are compared by what they contain, so an equal value built
// anew is silent. The preview picture is the exception and goes by identity.
void SessionModelTest::structuredValuesCompareByContent() {
  SessionFixture f;
  const auto s = f.make();
  QSignalSpy state(s.get(), &Session::stateChanged);
  s->setState(Session::State::failed("A"));
  s->setState(Session::State::failed("A"));
  QCOMPARE(state.count(), 1);
  s->setState(Session::State::failed("B"));
  QCOMPARE(state.count(), 2);
  QCOMPARE(s->property("stateSentence").toString(), QString("B"));
  QCOMPARE(s->property("state").toInt(), int(Session::Error));

  QSignalSpy gate(s.get(), &Session::gateChanged);
  s->setGate(Session::Gate{Session::Gate::password, false});
  s->setGate(Session::Gate{Session::Gate::password, false});
  QCOMPARE(gate.count(), 1);
  // Only the wrong flag differs, and that has to be enough for a notification.
  s->setGate(Session::Gate{Session::Gate::password, true});
  QCOMPARE(gate.count(), 2);
  QCOMPARE(s->gateMap().value("wrong").toBool(), true);
  s->setGate(std::nullopt);
  QCOMPARE(gate.count(), 3);
  QVERIFY(s->gateMap().isEmpty());

  QSignalSpy history(s.get(), &Session::historyChanged);
  QList<QList<float>> h = s->history();
  s->setHistory(h);
  QCOMPARE(history.count(), 0);
  // Changes the test's own copy; the session keeps the old history until the assignment. One
  // differing value among the 2 x 56 must be noticed.
  h[1][55] = 0.25f;
  s->setHistory(h);
  QCOMPARE(history.count(), 1);

  QSignalSpy typing(s.get(), &Session::typingNamesChanged);
  s->setTypingNames({{"Bo", 5.0}});
  s->setTypingNames({{"Bo", 5.0}});
  QCOMPARE(typing.count(), 1);

  QSignalSpy preview(s.get(), &Session::myPreviewChanged);
  QImage a(4, 4, QImage::Format_RGB32);
  a.fill(Qt::red);
  // QImage's == compares pixels and would call a and b equal, so the setter can't rely on it.
  // Assigning a itself twice still has to be silent.
  QImage b = a.copy();  // equal pixels, another picture
  s->setMyPreview(a);
  s->setMyPreview(a);
  QCOMPARE(preview.count(), 1);
  s->setMyPreview(b);
  QCOMPARE(preview.count(), 2);
}

void SessionModelTest::latencySideEffectOnEveryAssignment_data() {
  QTest::addColumn<int>("latency");
  QTest::addColumn<double>("target");
  QTest::newRow("auto") << 0 << 0.004;
  QTest::newRow("low") << 1 << 0.004;
  QTest::newRow("medium") << 2 << 0.01;
  QTest::newRow("high") << 3 << 0.03;
}

void SessionModelTest::latencySideEffectOnEveryAssignment() {
  QFETCH(int, latency);
  QFETCH(double, target);
  SessionFixture f;
  const auto s = f.make();
  // Comes before the spy, so that the assignment under test is an equal one.
  s->setLatency(latency);
  QSignalSpy spy(s.get(), &Session::latencyChanged);
  // 1.0 is none of the targets in the table, so the right value can only come back if the setter
  // applies it again.
  s->player().baseTarget = 1.0;  // disturbed behind the model's back
  s->setLatency(latency);         // equal: no notification, target applied again
  QCOMPARE(spy.count(), 0);
  QCOMPARE(s->player().baseTarget.load(), target);
}

void SessionModelTest::monoAndNameRewriteOnEqualAssignment() {
  SessionFixture f;
  const auto s = f.make();
  s->setMono(true);
  s->setName(" Ann ");
  QSignalSpy mono(s.get(), &Session::monoChanged);
  QSignalSpy name(s.get(), &Session::nameChanged);
  // Undoes by hand what the first assignments did to the player and the settings. The checks at
  // the end pass only if the equal assignments do that work again.
  s->player().mono = false;
  f.stored().remove("mono");
  f.stored().remove("name");

  s->setMono(true);
  s->setName(" Ann ");
  QCOMPARE(mono.count(), 0);
  QCOMPARE(name.count(), 0);
  QCOMPARE(s->player().mono.load(), true);
  QVERIFY(f.stored().contains("mono"));
  QCOMPARE(f.stored().boolean("mono"), true);
  QCOMPARE(f.stored().string("name"), QString(" Ann "));  // as assigned, untrimmed
}

void SessionModelTest::songPlayingQuietsOnlyOnChange() {
  SessionFixture f;
  const auto s = f.make();
  // A song was not playing to begin with, so this is no change and starts no quiet time.
  s->setSongPlaying(false);
  QCOMPARE(s->quietUntil, Clock::kDistantPast);
  s->setSongPlaying(true);
  QCOMPARE(s->quietUntil, Clock::now() + 3.0);
  Clock::advance(10);
  s->setSongPlaying(true);
  // Still the value from the first change: 10 s later the quiet time has been over for 7 s, and
  // the repeated true must not extend it. Stopping is a change again and starts another 3 s.
  QCOMPARE(s->quietUntil, Clock::now() - 10.0 + 3.0);
  s->setSongPlaying(false);
  QCOMPARE(s->quietUntil, Clock::now() + 3.0);
}

void SessionModelTest::pickQualityStoresBothKeys() {
  SessionFixture f;
  {
    const auto s = f.make();
    QSignalSpy spy(s.get(), &Session::qualityChanged);
    // Both keys matter: with "f32" under "quality" alone, the next start would read it as "s24".
    s->pickQuality("f32");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.stored().string("qualityPick"), QString("f32"));
    QCOMPARE(f.stored().string("quality"), QString("f32"));
  }
  // The listener's own pick survives a restart, also an "f32".
  QCOMPARE(f.make()->quality(), QString("f32"));
}

// Unlike the single values, the lists are not compared first: even an empty list assigned over an
// empty one notifies, both from the session and from the model.
void SessionModelTest::listsNotifyOnEveryAssignment() {
  SessionFixture f;
  const auto s = f.make();
  QSignalSpy peers(s.get(), &Session::peersChanged);
  QSignalSpy messages(s.get(), &Session::messagesChanged);
  QSignalSpy floats(s.get(), &Session::floatsChanged);
  QSignalSpy peersModel(s->peersModel(), &KeyedListModel::assigned);

  s->setPeers({});
  s->setPeers({});
  s->setMessages({});
  s->setFloats({});
  QCOMPARE(peers.count(), 2);
  QCOMPARE(peersModel.count(), 2);
  QCOMPARE(messages.count(), 1);
  QCOMPARE(floats.count(), 1);

  // Peers show by ascending id, whatever order they arrived in.
  QMap<quint32, Session::Peer> map;
  // Inserted as 9 and then 2; the map sorts by key, so "Two" has to end up in row 0.
  map.insert(9, Session::Peer{9, "Nine", {}, 1});
  map.insert(2, Session::Peer{2, "Two", {}, 1});
  s->setPeers(map);
  QCOMPARE(s->peersModel()->rowCount(), 2);
  QCOMPARE(s->peersModel()->data(s->peersModel()->index(0), Session::Peer::NameRole).toString(), QString("Two"));
}

// Rows are matched by a key that a copied message keeps. Lines that come or go change single rows,
// so a view keeps the others; only another order resets the model.
void SessionModelTest::keyedRowsMoveByKey() {
  SessionFixture f;
  const auto s = f.make();
  KeyedListModel* m = s->messagesModel();
  QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(m, &QAbstractItemModel::modelReset);
  QSignalSpy changed(m, &QAbstractItemModel::dataChanged);

  Session::Msg a;
  a.text = "a";
  Session::Msg b;
  b.text = "b";
  Session::Msg c;
  c.text = "c";
  // Two new lines give two insert signals, one for each row.
  s->setMessages({a, b});
  QCOMPARE(inserted.count(), 2);
  s->setMessages({a, b, c});  // a new line inserts one row
  QCOMPARE(inserted.count(), 3);
  QCOMPARE(reset.count(), 0);
  s->setMessages({a, c});  // a removed line removes one row
  QCOMPARE(removed.count(), 1);
  QCOMPARE(reset.count(), 0);

  // As a copy of c it counts as the same line with new progress, not as a line of its own.
  Session::Msg c2 = c;
  c2.progress = 0.5;  // an in-place change refreshes rows, keeps them
  // Earlier assignments may have refreshed rows too; only the signals of the next one should
  // count.
  changed.clear();
  s->setMessages({a, c2});
  QCOMPARE(reset.count(), 0);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(m->data(m->index(1), Session::Msg::ProgressRole).toDouble(), 0.5);

  s->setMessages({c2, a});  // another order: the view starts over
  QCOMPARE(reset.count(), 1);
  QCOMPARE(m->data(m->index(0), Session::Msg::TextRole).toString(), QString("c"));
}

// The first key holds slashes, a percent escape and a backslash, and the second is the beginning
// of the first. Both must be kept as whole, separate keys.
void SessionModelTest::settingsKeysSurviveSlashes() {
  SessionFixture f;
  const QString key = "pk:https://relay.example/s/ab%2Fc/?x=1\\y";
  {
    Settings s = f.stored();
    s.setString(key, "v1");
    s.setString("pk:https://relay.example/s/ab", "v2");
  }
  // A new object, so the values have to come back from the store and not from the one that wrote
  // them.
  Settings s = f.stored();
  QCOMPARE(s.string(key), QString("v1"));
  QCOMPARE(s.string("pk:https://relay.example/s/ab"), QString("v2"));
  // Would be there if the slashes split the key into groups.
  QVERIFY(!s.contains("pk:https:"));
  // Removing the long key must not take the shorter one along, although it starts with the same
  // text.
  s.remove(key);
  QVERIFY(!s.contains(key));
  QCOMPARE(s.string("pk:https://relay.example/s/ab"), QString("v2"));
}

// Sets up an application without a GUI, which is enough here: the QImage used for the preview
// needs no window system.
QTEST_GUILESS_MAIN(SessionModelTest)
#include "tst_session_model.moc"
