// Files dropped onto the listening screen reach the test studio: a real drag and
// drop of local files (and of data) delivered to the screen's window, the session's
// answer taken as the drop's, and every file sent in turn.
#include "SessionStudio.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

TestStudio::Options quiet() {
  TestStudio::Options o;
  o.sound.reset();
  o.pictures = false;
  return o;
}

struct Screen {
  QQuickView view;
  explicit Screen(Session& s) {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&s)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml")));
    if (!view.rootObject()) qFatal("the listening screen did not load");
    view.resize(1000, 680);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) qFatal("the listening screen did not show");
  }

  // Drags `data` in over the middle of the window and drops it; whether the drop was taken.
  bool drop(QMimeData* data) {
    const QPoint at(500, 340);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    hovering = view.rootObject()->property("dropHover").toBool();
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    return drop.isAccepted();
  }
  bool hovering = false;
};

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
  QFile f(dir.filePath(name));
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) qFatal("cannot write %s", qPrintable(name));
  return f.fileName();
}

}  // namespace

class DropE2E : public QObject {
  Q_OBJECT

private slots:
  void filesReachTheStudio();
  void dataReachesTheStudio();
  void refusedWithoutSession();
  void refusedAheadOfGoodOnes();
};

void DropE2E::filesReachTheStudio() {
  SessionStudio f(quiet());
  Session& s = *f.session;
  s.setName("Ann");
  f.join();
  Screen screen(s);
  QTemporaryDir files;
  const QByteArray a(70000, 'a'), b("second file");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(write(files, "one.wav", a)), QUrl::fromLocalFile(write(files, "two.txt", b))});
  QVERIFY(screen.drop(&mime));
  QVERIFY(screen.hovering);
  QVERIFY(!screen.view.rootObject()->property("dropHover").toBool());
  QVERIFY(s.chatOpen());
  QTRY_COMPARE(f.studio.files().size(), 2);
  QCOMPARE(f.studio.files()[0].name, QString("one.wav"));
  QCOMPARE(f.studio.files()[0].data, a);
  QCOMPARE(f.studio.files()[1].name, QString("two.txt"));
  QCOMPARE(f.studio.files()[1].data, b);
  QCOMPARE(f.studio.files()[1].who, QString("Ann"));
  QTRY_VERIFY(!s.sending());
}

// An image dragged out of another app comes as data, with the name that app suggests.
void DropE2E::dataReachesTheStudio() {
  SessionStudio f(quiet());
  Session& s = *f.session;
  f.join();
  Screen screen(s);
  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + " not really an image";
  QMimeData mime;
  mime.setData("image/png", png);
  mime.setData("application/x-kde-suggestedfilename", "Cover art");
  QVERIFY(screen.drop(&mime));
  QTRY_COMPARE(f.studio.files().size(), 1);
  QCOMPARE(f.studio.files()[0].name, QString("Cover art.png"));
  QCOMPARE(f.studio.files()[0].data, png);
}

void DropE2E::refusedWithoutSession() {
  SessionStudio f(quiet());  // never joined
  Session& s = *f.session;
  Screen screen(s);
  QTemporaryDir files;
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(write(files, "one.wav", "x"))});
  QVERIFY(!screen.drop(&mime));
  QVERIFY(!s.chatOpen());
  QTest::qWait(200);
  QVERIFY(s.messages().isEmpty());
  QVERIFY(f.studio.connections(StudioConnection::Kind::upload).isEmpty());
}

// A refused file ahead of good ones, all copied before the main thread gets to
// them: the refusal's end must not cut short the upload that started meanwhile.
void DropE2E::refusedAheadOfGoodOnes() {
  SessionStudio f(quiet());
  Session& s = *f.session;
  f.join();
  QTRY_COMPARE(s.state().kind, Session::State::live);
  Screen screen(s);
  QTemporaryDir files;
  const QByteArray large(20 * 1024 * 1024, 'L'), small1("first small"), small2("second small");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(write(files, "empty.txt", {})), QUrl::fromLocalFile(write(files, "large.wav", large)),
                QUrl::fromLocalFile(write(files, "one.txt", small1)), QUrl::fromLocalFile(write(files, "two.txt", small2))});
  QVERIFY(screen.drop(&mime));
  // The main thread busy while the drop queue copies every item: their arrivals
  // wait in the main loop behind one another.
  QThread::msleep(3000);

  QTRY_COMPARE_WITH_TIMEOUT(f.studio.files().size(), 3, 30000);
  QCOMPARE(f.studio.files()[0].name, QString("large.wav"));
  QVERIFY(f.studio.files()[0].data == large);
  QCOMPARE(f.studio.files()[1].data, small1);
  QCOMPARE(f.studio.files()[2].data, small2);
  QTRY_VERIFY(!s.sending());
  QStringList notes;
  for (const Session::Msg& m : s.messages())
    if (m.mine) notes << m.text + ": " + m.note.value_or("none");
  QCOMPARE(notes, QStringList({"empty.txt: That file is empty.", "large.wav: sent to the studio",
                               "one.txt: sent to the studio", "two.txt: sent to the studio"}));
  for (StudioConnection* up : f.studio.connections(StudioConnection::Kind::upload)) QTRY_COMPARE(up->closeCode(), 1000);
}

QTEST_MAIN(DropE2E)
#include "tst_drop_e2e.moc"
