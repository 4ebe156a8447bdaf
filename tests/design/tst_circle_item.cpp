// The level display as an item over a real Session: what each session state shows,
// its timeline's frame rates, and the play/pause button's rule and labels.
#include "design/V2Circle.h"
#include "session/SessionFixture.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Checks the level display from two sides. frames() hands a Session straight to the static
// V2Circle::frameFor and compares the frame it returns, with no window involved. The other tests
// load a QML scene into a QQuickView, find the V2Circle in it and look at its button, frame
// interval or canvas. Both sides use the session that init() makes anew for each run and setUp()
// fills with fixed values. The scene tests load first and call setUp() afterwards, so the item has
// to follow changes in the session.
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

Q_DECLARE_METATYPE(SessionState::Kind)

namespace {
const QString kEllipsis = QStringLiteral("\u2026");
// An invalid QVariant stands for no pill at all; QVariant("") is valid and stands for a pill with
// empty text.
const QVariant kNoPill;
} // namespace

class CircleItemTest : public QObject {
  Q_OBJECT

  SessionFixture fixture;
  // Declared after the fixture, so it is destroyed first. Scenes get only a raw pointer to it;
  // each test's view is a local and is gone before cleanup() resets the session.
  std::unique_ptr<Session> session;

  // Left and right get different values, so a mix-up of the channels shows in frames().
  void setUp(SessionState::Kind kind, bool started, bool gotAudio)
  {
    session->setState(SessionState{kind, {}});
    session->setStarted(started);
    session->setGotAudio(gotAudio);
    session->setLevelL(0.4f);
    session->setLevelR(0.6f);
    session->setDbL(-8);
    session->setDbR(-4);
    session->setSongSec(95);
  }

  std::unique_ptr<QQuickView> view(bool idle)
  {
    auto v = std::make_unique<QQuickView>();
    v->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Both context properties are set before setSource(), so the scene's bindings find them on
    // first evaluation.
    v->rootContext()->setContextProperty(QStringLiteral("testSession"), session.get());
    v->rootContext()->setContextProperty(QStringLiteral("testIdle"), idle);
    v->setSource(QUrl(QStringLiteral("qrc:/circle_view.qml")));
    v->resize(400, 400);
    return v;
  }
  // Relies on child order: an item placed ahead of the button inside the circle would be returned
  // instead.
  static QQuickItem* button(QQuickView& v)
  {
    auto* circle = v.rootObject()->findChild<V2Circle*>();
    const auto children = circle->childItems();
    return children.isEmpty() ? nullptr : children.first();
  }

private slots:
  void init() { session = fixture.make(); }
  void cleanup() { session.reset(); }

  void frames_data()
  {
    QTest::addColumn<bool>("idle");
    QTest::addColumn<QVariant>("pill");
    QTest::addColumn<SessionState::Kind>("state");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("gotAudio");
    QTest::addColumn<bool>("isLive");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("clock");
    using S = SessionState;
    QTest::newRow("live, playing") << false << kNoPill << S::live << true << true << true << "LIVE" << true;
    // Not having started changes the label and hides the clock, but the frame still counts as
    // live, so its meters keep their levels.
    QTest::newRow("live, not started") << false << kNoPill << S::live << false << true << true << "STANDBY" << false;
    QTest::newRow("live, no audio yet") << false << kNoPill << S::live << true << false << true << "LIVE" << false;
    QTest::newRow("offline") << false << kNoPill << S::offline << true << true << false << "OFF" << false;
    QTest::newRow("connecting") << false << kNoPill << S::connecting << true << true << false << kEllipsis << false;
    QTest::newRow("error") << false << kNoPill << S::error << false << false << false << kEllipsis << false;
    // The join screen wins over a live session: not live, empty meters and no clock.
    QTest::newRow("join screen while live") << true << kNoPill << S::live << true << true << false << kEllipsis << false;
    QTest::newRow("join screen finding") << true << QVariant("FINDING THE SESSION") << S::finding << false << false
                                         << false << "FINDING THE SESSION" << false;
    // An empty pill is kept as an empty label; it does not fall back to the ellipsis that a
    // missing pill gives here.
    QTest::newRow("join screen, empty pill") << true << QVariant("") << S::idle << false << false << false << ""
                                             << false;
    QTest::newRow("a given pill hides the clock") << false << QVariant("X") << S::live << true << true << true << "X"
                                                  << false;
  }
  void frames()
  {
    QFETCH(bool, idle);
    QFETCH(QVariant, pill);
    QFETCH(SessionState::Kind, state);
    QFETCH(bool, started);
    QFETCH(bool, gotAudio);
    QFETCH(bool, isLive);
    QFETCH(QString, label);
    QFETCH(bool, clock);
    setUp(state, started, gotAudio);
    std::optional<QString> pillText;
    if (pill.isValid())
      pillText = pill.toString();
    const V2CircleFrame f = V2Circle::frameFor(session.get(), idle, pillText);
    QCOMPARE(f.isLive, isLive);
    QCOMPARE(f.label, label);
    QCOMPARE(f.clock, clock);
    QCOMPARE(f.idle, idle);
    // Not live: empty meters reading silence.
    QCOMPARE(f.levels[0], isLive ? 0.4f : 0.0f);
    QCOMPARE(f.levels[1], isLive ? 0.6f : 0.0f);
    QCOMPARE(f.decibels[0], isLive ? -8.0f : -90.0f);
    // The song time is passed on in every row, even where the clock is hidden.
    QCOMPARE(f.songSec, 95.0);
  }

  // The button: enabled and opaque only while live, labelled by the pause state,
  // absent from the join screen's display; the timeline at 60 or 30 frames a second.
  void buttonAndTimeline_data()
  {
    QTest::addColumn<bool>("idle");
    QTest::addColumn<SessionState::Kind>("state");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("intervalMs");
    QTest::newRow("live") << false << SessionState::live << true << 17;
    QTest::newRow("offline") << false << SessionState::offline << false << 34;
    QTest::newRow("connecting") << false << SessionState::connecting << false << 34;
    QTest::newRow("join screen") << true << SessionState::live << false << 34;
  }
  void buttonAndTimeline()
  {
    QFETCH(bool, idle);
    QFETCH(SessionState::Kind, state);
    QFETCH(bool, enabled);
    QFETCH(int, intervalMs);
    auto v = view(idle);
    QVERIFY2(v->rootObject(), qPrintable(v->errors().isEmpty() ? QString() : v->errors().first().toString()));
    setUp(state, true, true);
    auto* circle = v->rootObject()->findChild<V2Circle*>();
    QCOMPARE(circle->frameInterval(), intervalMs);
    QQuickItem* b = button(*v);
    QVERIFY(b);
    QCOMPARE(b->isVisible(), !idle);
    if (idle)
      return;
    QCOMPARE(b->isEnabled(), enabled);
    QCOMPARE(b->opacity(), enabled ? 1.0 : 0.4);
    QCOMPARE(b->size(), QSizeF(56, 64) * (400.0 / 364));
    QCOMPARE(b->mapToItem(circle, QPointF(b->width() / 2, b->height() / 2)), QPointF(200, 200));
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    // The control inside the face, which the keyboard and screen readers reach.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b->findChild<QQuickItem*>("playPause"));
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Pause"));
    // A toggle: checkable, checked while paused (Qt 6.4 reads it as a check box).
    QCOMPARE(a->role(), QAccessible::CheckBox);
    QVERIFY(a->state().checkable);
    QVERIFY(!a->state().checked);
  }

  // The item's own frames draw the display into its canvas at its size.
  void drawsItsCanvas()
  {
    auto v = view(false);
    setUp(SessionState::live, true, true);
    auto* circle = v->rootObject()->findChild<V2Circle*>();
    // Called directly with a fixed time, so the window need not be shown.
    circle->drawFrame(8.0e8);
    const QImage& canvas = circle->canvas();
    QCOMPARE(canvas.size(), QSize(400, 400));
    // The meter at 40 % full: accent at its lower part, track above.
    const double k = 400.0 / 364;
    // The track runs 50 units up from y = 14, so a level of 0.4 fills 20 units, up to y = -6. The
    // sample at x = -52, y = 10 lies inside that fill, at pixel (142, 210).
    const QColor lower = canvas.pixelColor(int(200 - 52 * k), int(200 + 10 * k));
    QVERIFY2(lower.blue() > 150 && lower.blue() > lower.red() + 60, qPrintable(lower.name()));
    QCOMPARE(canvas.pixelColor(5, 5).alpha(), 0); // the canvas is not opaque
  }

  // The timeline draws only while the display can be seen: not while its window is
  // hidden (minimised or unmapped alike), nor while the item itself is hidden, nor
  // while it is scrolled out of sight; and frames come again once it shows.
  void drawsOnlyInSight_data()
  {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("by"); // how it goes out of sight
    QTest::newRow("window hidden") << "qrc:/circle_view.qml" << "window";
    QTest::newRow("item hidden") << "qrc:/circle_view.qml" << "item";
    QTest::newRow("scrolled away") << "qrc:/circle_scrolled.qml" << "scroll";
  }
  void drawsOnlyInSight()
  {
    QFETCH(QString, source);
    QFETCH(QString, by);
    auto v = view(false);
    v->setSource(QUrl(source));
    setUp(SessionState::live, true, true);
    auto* circle = v->rootObject()->findChild<V2Circle*>();
    QVERIFY(circle);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    qint64 frame = circle->canvas().cacheKey();
    QTRY_VERIFY(circle->canvas().cacheKey() != frame);

    auto setInSight = [&](bool inSight) {
      if (by == "scroll")
        v->rootObject()->setProperty("contentY", inSight ? 0 : 800);
      else if (by == "item")
        circle->setVisible(inSight);
      else if (inSight)
        v->show();
      else
        v->hide();
    };
    setInSight(false);
    QTRY_VERIFY(by != "window" || !v->isExposed());
    QTest::qWait(50); // a frame already on its way
    frame = circle->canvas().cacheKey();
    QTest::qWait(10 * circle->frameInterval());
    QCOMPARE(circle->canvas().cacheKey(), frame);

    setInSight(true);
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    QTRY_VERIFY(circle->canvas().cacheKey() != frame);
  }
};

QTEST_MAIN(CircleItemTest)
#include "tst_circle_item.moc"
