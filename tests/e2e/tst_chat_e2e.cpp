// The chat end to end: the listening screen over the app's real session, joined to
// the test studio on 127.0.0.1 beside a second listener (a plain WebSocket client).
// Lines go both ways through the studio, typed into the sheet and relayed back; the
// studio's count of listeners shows in the studio line; a file posted in the chat
// downloads over real HTTP, opens with the desktop's handler, and is saved into
// the Downloads folder.
#include "ListenScreen.h"
#include "SessionStudio.h"
#include "session/StudioClient.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

// A visual descendant by name (a list's rows are not its QObject children).
QQuickItem* findItem(QQuickItem* root, const QString& name) {
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name) return child;
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}
QQuickItem* find(QQuickView& view, const char* name) { return findItem(view.rootObject(), QLatin1String(name)); }
void click(QQuickView& view, QQuickItem* item) {
  QVERIFY(item && item->isVisible());
  QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}
QStringList lines(const Session& s) {
  QStringList out;
  for (const Session::Msg& m : s.messages()) out << m.who + "|" + m.text;
  return out;
}

class Opener : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

class ChatE2E : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && downloads_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    QFile dirs(config_.filePath("user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads_.path().toUtf8() + "\"\n");
    dirs.close();
    QDesktopServices::setUrlHandler("file", &opener_, "open");
  }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
  void chatThroughTheStudio();

private:
  QTemporaryDir config_;
  QTemporaryDir downloads_;
  Opener opener_;
};

void ChatE2E::chatThroughTheStudio() {
  TestStudio::Options options;
  options.people = true;
  SessionStudio f(options);
  Session& s = *f.session;
  s.setName("Ann");
  f.join();
  QTRY_COMPARE_WITH_TIMEOUT(s.stateKind(), Session::Live, 10000);

  QQuickView view;
  QVERIFY(showListenView(view, s, {1000, 680}));

  // The count: the studio line says how many listen, and follows a newcomer.
  QTRY_COMPARE(find(view, "studioLine")->property("text").toString(), QString("Studio · 1 listening"));
  QUrl socketUrl(f.studio.sessionLink() + "/ws3");
  socketUrl.setScheme("ws");
  StudioClient bo(socketUrl);
  QTRY_VERIFY(bo.socket.state() == QAbstractSocket::ConnectedState);
  bo.send({{"type", "name"}, {"name", "Bo"}});
  QTRY_COMPARE(find(view, "studioLine")->property("text").toString(), QString("Studio · 2 listening"));

  // Bo writes; the line arrives through the studio, counted unread while closed.
  bo.send({{"type", "chat"}, {"text", "hi from Bo"}, {"name", "Bo"}});
  QTRY_COMPARE(lines(s), QStringList{"Bo|hi from Bo"});
  QCOMPARE(s.unread(), 1);

  // Ann opens the chat and answers by typing into the sheet.
  click(view, find(view, "chatButton"));
  QTRY_VERIFY(find(view, "messageField"));
  QCOMPARE(s.unread(), 0);
  QQuickItem* field = find(view, "messageField");
  click(view, field);
  QTRY_VERIFY(field->hasActiveFocus());
  for (const char c : QByteArray("hello Bo")) QTest::keyClick(&view, c);
  QTest::keyClick(&view, Qt::Key_Return);
  QTRY_VERIFY(std::any_of(bo.texts.begin(), bo.texts.end(), [](const QJsonObject& o) {
    return o.value("type") == "chat" && o.value("text") == "hello Bo" && o.value("name") == "Ann";
  }));
  QVERIFY(std::any_of(bo.texts.begin(), bo.texts.end(), [](const QJsonObject& o) {
    return o.value("type") == "typing" && o.value("name") == "Ann";
  }));
  QCOMPARE(lines(s), (QStringList{"Bo|hi from Bo", "You|hello Bo"}));

  // Bo's typing shows in the sheet.
  bo.send({{"type", "typing"}, {"name", "Bo"}});
  QTRY_COMPARE(find(view, "typingText")->property("text").toString(), QString("Bo is typing…"));

  // The studio posts a file: its card downloads it over HTTP and opens it.
  const QByteArray data = QByteArray("take 4 notes\n").repeated(5000);
  f.studio.postFile("notes.txt", data);
  QTRY_COMPARE(s.messages().size(), 3);
  QCOMPARE(s.messages().last().who, QString("Studio"));
  QTRY_VERIFY(find(view, "fileCard"));
  click(view, find(view, "fileCard"));
  QTRY_COMPARE_WITH_TIMEOUT(opener_.opened.size(), 1, 10000);
  QFile opened(opener_.opened.first().toLocalFile());
  QVERIFY(opened.open(QIODevice::ReadOnly));
  QCOMPARE(opened.readAll(), data);
  QCOMPARE(QFileInfo(opened).fileName(), QString("notes.txt"));

  // Saved: the save dialog offers it in the Downloads folder, and its answer
  // writes it there.
  click(view, find(view, "saveFile"));
  QObject* dialog = nullptr;
  QTRY_VERIFY((dialog = find(view, "receivedFile")->findChild<QObject*>("saveDialog")) &&
              dialog->property("visible").toBool());
  QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
  QFile saved(downloads_.filePath("notes.txt"));
  QTRY_VERIFY(saved.exists());
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), data);

  // Leaving empties the chat and the count.
  s.leave();
  QVERIFY(s.messages().isEmpty());
  QCOMPARE(s.listeners(), 0);
}

QTEST_MAIN(ChatE2E)
#include "tst_chat_e2e.moc"
