// Many joins in a row, each as on a first run (a fresh home, nothing kept for
// pictures), through the app's root view in a window over the real session,
// against a test studio that shares its screen and says "hello" at a different
// moment after each connect: all through the time the listening screen takes to
// be built between frames, and after it is up. The build gets a few milliseconds
// of each frame, as on a loaded machine. Every join reaches live with the
// pictures shown, and nothing uses memory already freed (HeldBackFrees.cpp).
#include "SessionStudio.h"

#include <QElapsedTimer>
#include <QQmlIncubationController>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)

namespace {

constexpr int kJoins = 50;

// Builds between frames for `kSliceMs` of every 16 ms frame.
class PacedBuild : public QObject, public QQmlIncubationController {
public:
  static constexpr int kFrameMs = 16;
  static constexpr int kSliceMs = 2;
  PacedBuild() { startTimer(kFrameMs, Qt::PreciseTimer); }

protected:
  void timerEvent(QTimerEvent*) override { incubateFor(kSliceMs); }
};

// The shown pictures areas of the root's listening screen.
int picturesShown(QQuickItem* root) {
  int n = 0;
  for (QQuickItem* item : root->findChildren<QQuickItem*>())
    n += item->objectName() == QLatin1String("pictures") && item->isVisible();
  return n;
}

}  // namespace

class JoinSoak : public QObject {
  Q_OBJECT

private slots:
  void helloAtSpreadDelays();
};

void JoinSoak::helloAtSpreadDelays() {
  TestStudio::Options options;
  options.admission = TestStudio::Admission::none;  // "hello" when the test says
  options.hello = {{"screen", true}};
  options.picturesPerSecond = 10;
  SessionStudio f(options);
  StudioConnection* pending = nullptr;
  connect(&f.studio, &TestStudio::connectionOpened, this, [&pending](StudioConnection* c) {
    if (c->kind() == StudioConnection::Kind::session) pending = c;
  });

  QQuickView view;
  PacedBuild paced;
  view.engine()->setIncubationController(&paced);
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1000, 700);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  // The delays span the time the listening screen takes to build here after the
  // connect, measured on two first joins (the first one warms the caches) with the
  // "hello" after it.
  int buildMs = 0;
  int midBuild = 0;  // "hello"s that came while the listening screen was not up yet
  for (int join = -2; join < kJoins; ++join) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    SessionFixture fresh;
    fresh.endpoints = f.endpoints;
    auto session = fresh.make();
    view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.get())}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/App/RootView.qml")));
    QVERIFY(view.rootObject());

    pending = nullptr;
    session->join(f.localAddress(), false);
    QTRY_VERIFY(pending);
    QElapsedTimer since;
    since.start();
    const QString which = QStringLiteral("join %1").arg(join);
    if (join < 0) {
      QTRY_VERIFY(view.rootObject()->property("listenReady").toBool());
      buildMs = int(since.elapsed());
    } else {
      QTest::qWait(join * (buildMs + 50) / kJoins);
    }
    midBuild += join >= 0 && !view.rootObject()->property("listenReady").toBool();
    f.studio.letIn(pending);
    QTRY_VERIFY2(session->state().kind == Session::State::live, qPrintable(which));
    QTRY_VERIFY2(view.rootObject()->property("listenReady").toBool(), qPrintable(which));
    QTRY_VERIFY2(picturesShown(view.rootObject()) == 1, qPrintable(which));

    session->leave();
    QTRY_VERIFY(!view.rootObject()->property("listening").toBool());
    view.setSource({});
  }
  qInfo("the listening screen was up %d ms after the connect; %d of %d \"hello\"s came before", buildMs, midBuild,
        kJoins);
}

QTEST_MAIN(JoinSoak)
#include "tst_join_soak.moc"
