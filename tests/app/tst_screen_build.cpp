// The listening screen built between frames while the studio's "hello" arrives:
// an incubation controller of the test's own drives the root view's build one
// smallest step at a time (one object tree, or one binding or completion of it),
// and the "hello"s land at many points of that build, so a switch of the screen's
// parts meets every stage of it. Whatever the point, the build ends, the screen
// follows the last "hello", and no part still half built is left behind.
//
// A half-built part that reaches into the freed build it lost must not go unseen:
// freed memory is overwritten and held back (HeldBackFrees.cpp), so such a read
// crashes the test at once; ctest also runs it under glibc's heap checks.
#include "session/SessionFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <atomic>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

namespace {

// Incubates only when told, one smallest step at a time.
class StepController : public QQmlIncubationController {
public:
  bool building() const { return incubatingObjectCount() > 0; }
  // One step; false when nothing was building.
  bool step() {
    if (!building()) return false;
    std::atomic<bool> go{false};  // interrupted at the first chance: one step
    incubateWhile(&go);
    return true;
  }
  // Steps until the build is done; the number of steps, or -1 past `cap`.
  int finish(int cap) {
    int n = 0;
    while (step())
      if (++n > cap) return -1;
    return n;
  }
};

constexpr int kStepCap = 1000000;  // far beyond any build of the screen
constexpr int kPoints = 32;        // points of the build the first "hello" lands at
constexpr int kLoaderLoading = 2;  // Loader.Loading

QString hello(bool screen) {
  return screen ? QStringLiteral(R"({"type":"hello","screen":true})") : QStringLiteral(R"({"type":"hello","screen":false})");
}

QList<QQuickItem*> named(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> out;
  for (QQuickItem* item : root->findChildren<QQuickItem*>())
    if (item->objectName() == name) out << item;
  return out;
}

}  // namespace

class ScreenBuild : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void helloDuringTheBuild_data();
  void helloDuringTheBuild();

private:
  // Makes the root view over `session`, starts the listening screen's build and
  // returns the root (the view's content).
  QQuickItem* startBuild(Session& session);

  QQmlEngine engine_;
  StepController steps_;
  std::unique_ptr<QQuickView> view_;
  std::unique_ptr<QQmlComponent> root_;
};

void ScreenBuild::initTestCase() {
  // Before the window exists, or it would set its own controller.
  engine_.setIncubationController(&steps_);
  engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
  view_ = std::make_unique<QQuickView>(&engine_, nullptr);
  QCOMPARE(engine_.incubationController(), &steps_);
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  root_ = std::make_unique<QQmlComponent>(&engine_, QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/App/RootView.qml")));
  QVERIFY2(root_->isReady(), qPrintable(root_->errorString()));
}

QQuickItem* ScreenBuild::startBuild(Session& session) {
  auto* root = qobject_cast<QQuickItem*>(
      root_->createWithInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&session)}}));
  if (!root) return nullptr;
  root->setParentItem(view_->contentItem());
  root->setSize(view_->size());
  session.setState(SessionState{SessionState::connecting, {}});
  return root;
}

void ScreenBuild::helloDuringTheBuild_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("hadPics");  // room kept for pictures from the last session
  QTest::addColumn<QList<bool>>("screens");  // "screen" of each "hello", in order

  const QList<std::pair<const char*, QSize>> sizes{
      {"wide", {1000, 700}}, {"landscape", {844, 390}}, {"portrait", {390, 844}}};
  const QList<std::tuple<const char*, bool, QList<bool>>> hellos{
      {"first run, screen", false, {true}},
      {"first run, screen, none, screen", false, {true, false, true}},
      {"room kept, no screen, screen", true, {false, true}},
  };
  for (const auto& [sizeName, size] : sizes)
    for (const auto& [name, hadPics, screens] : hellos)
      QTest::addRow("%s: %s", sizeName, name) << size << hadPics << screens;
}

void ScreenBuild::helloDuringTheBuild() {
  QFETCH(QSize, size);
  QFETCH(bool, hadPics);
  QFETCH(QList<bool>, screens);
  view_->resize(size);

  // The length of this build, undisturbed.
  int length = 0;
  {
    SessionFixture fixture;
    fixture.stored().setBool(QStringLiteral("hadPics"), hadPics);
    auto session = fixture.make();
    std::unique_ptr<QQuickItem> root(startBuild(*session));
    QVERIFY(root);
    QVERIFY2(steps_.building(), "the listening screen is built between frames");
    length = steps_.finish(kStepCap);
    QVERIFY(length > 0);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Later "hello"s land a little further into the build.
  const int gap = std::max(1, length / 40);
  for (int point = 0; point < kPoints; ++point) {
    const int at = point * length / kPoints;
    SessionFixture fixture;
    fixture.stored().setBool(QStringLiteral("hadPics"), hadPics);
    auto session = fixture.make();
    std::unique_ptr<QQuickItem> root(startBuild(*session));
    QVERIFY(root);
    for (int i = 0; i < at; ++i) steps_.step();
    for (const bool screen : screens) {
      session->handle(hello(screen));
      for (int i = 0; i < gap; ++i) steps_.step();
    }
    QVERIFY2(steps_.finish(kStepCap) >= 0, qPrintable(QStringLiteral("at step %1: the build never ends").arg(at)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString where = QStringLiteral("\"hello\" at step %1 of %2").arg(at).arg(length);
    auto* screen = root->findChild<QQuickItem*>(QStringLiteral("listenView"));
    QVERIFY2(screen && screen->isVisible(), qPrintable(where));
    for (QQuickItem* item : screen->findChildren<QQuickItem*>())
      if (item->inherits("QQuickLoader"))
        QVERIFY2(item->property("status").toInt() != kLoaderLoading, qPrintable(where + ": a part is still loading"));
    int shown = 0;
    for (QQuickItem* pictures : named(screen, QStringLiteral("pictures"))) shown += pictures->isVisible();
    QVERIFY2(shown == (screens.last() ? 1 : 0),
             qPrintable(where + QStringLiteral(": %1 pictures areas shown").arg(shown)));
    // The wide layout's pictures stand in a column beside the main one.
    auto* layout = screen->findChild<QQuickItem*>(QStringLiteral("layout"))->property("item").value<QQuickItem*>();
    QVERIFY2(layout, qPrintable(where));
    if (layout->objectName() == QLatin1String("wideLayout"))
      QVERIFY2(named(layout, QStringLiteral("picturesArea")).size() == (screens.last() ? 1 : 0), qPrintable(where));
  }
}

QTEST_MAIN(ScreenBuild)
#include "tst_screen_build.moc"
