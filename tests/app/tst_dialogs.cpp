// Every dialog, sheet, popup, alert and menu item of the app, opened and closed the
// way a listener does it: in the app's own window, joined to the test studio on
// 127.0.0.1, with clicks on the real views. Files are picked and saved through Qt
// Quick Dialogs' own FileDialog (no platform dialog under the test platforms), in a
// home folder of the test's own. Run once per form.
#include "app/CorvintaleApp.h"
#include "platform/Form.h"
#include "session/SessionFixture.h"

#include "TestStudio.h"

#include <QDir>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

using Kind = SessionState::Kind;

namespace {

constexpr int kJoinMs = 10000;     // a join to the local studio, under load
constexpr int kUploadMs = 10000;   // a small upload, under load

const QByteArray kFileData = QByteArrayLiteral("Notes for the studio.\n");

// The first shown item of that name in the window, popups included.
QQuickItem* shown(QQuickItem* root, const QString& name) {
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->objectName() == name) return child;
    if (QQuickItem* found = shown(child, name)) return found;
  }
  return nullptr;
}

// The shown button (of any kind of Qt Quick Controls) whose `property` is `value`:
// a dialog's buttons by their text, the file dialog's entries by their file name.
QQuickItem* buttonWith(QQuickItem* root, const char* property, const QString& value) {
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->inherits("QQuickAbstractButton") && child->property(property).toString() == value) return child;
    if (QQuickItem* found = buttonWith(child, property, value)) return found;
  }
  return nullptr;
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

public:
  DialogsTest(CorvintaleApp& app, const QString& home) : app_(app), home_(home) {}

private slots:
  void initTestCase() {
    TestStudio::Options options;
    options.sound.reset();  // nothing here listens
    options.hello = QJsonObject{{"screen", true}};  // the studio shows its screen, for the viewer
    studio_ = std::make_unique<TestStudio>(options);
    QVERIFY(studio_->start());
    QVERIFY(app_.showWindow());
    QVERIFY(QTest::qWaitForWindowExposed(app_.window()));
  }

  void cleanup() {
    app_.session()->leave();
    QTRY_VERIFY(!shown(root(), QStringLiteral("listenView")));
  }

  // The join screen's scanner sheet opens over the screen and its close button
  // closes it.
  void qrScanner() {
    QVERIFY(click(QStringLiteral("scanButton")));
    QTRY_VERIFY(shown(root(), QStringLiteral("qrClose")));
    QTRY_VERIFY(shown(root(), QStringLiteral("viewfinder")) || shown(root(), QStringLiteral("deniedPanel")));
    QVERIFY(click(QStringLiteral("qrClose")));
    QTRY_VERIFY(!shown(root(), QStringLiteral("qrClose")));
    QVERIFY(shown(root(), QStringLiteral("joinButton")));
  }

  // A studio that asks for a password: the alert takes it and lets the listener
  // in, or leaves.
  void passwordAlert_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("state");
    QTest::newRow("Join") << "passwordJoin" << int(Kind::live);
    QTest::newRow("Leave") << "passwordLeave" << int(Kind::idle);
  }
  void passwordAlert() {
    QFETCH(QString, button);
    QFETCH(int, state);
    TestStudio::Options options;
    options.sound.reset();
    options.admission = TestStudio::Admission::password;
    options.password = QStringLiteral("open sesame");
    TestStudio locked(options);
    QVERIFY(locked.start());
    app_.session()->join(QStringLiteral("127.0.0.1:%1").arg(locked.port()), false);
    QTRY_VERIFY_WITH_TIMEOUT(shown(root(), QStringLiteral("passwordField")), kJoinMs);
    QVERIFY(click(QStringLiteral("passwordField")));
    for (const QChar c : options.password) QTest::keyClick(app_.window(), c.toLatin1());
    QVERIFY(click(button));
    QTRY_VERIFY(!shown(root(), QStringLiteral("passwordField")));
    QTRY_COMPARE_WITH_TIMEOUT(int(app_.session()->state().kind), state, kJoinMs);
  }

  // The window's menu: each item does its command. Full screen puts the bar away;
  // Escape leaves it, and the bar comes back.
  void menuItems() {
    if (!isMac()) QSKIP("the phone form has no menu bar");
    QVERIFY(clickButton(QStringLiteral("&View")));
    QTRY_VERIFY(shown(root(), QStringLiteral("fullScreenItem")));
    QVERIFY(click(QStringLiteral("fullScreenItem")));
    QTRY_VERIFY(app_.isFullScreen());
    QTRY_VERIFY(!shown(root(), QStringLiteral("fullScreenItem")));
    QTest::keyClick(app_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!app_.isFullScreen());
    QTRY_VERIFY(buttonWith(root(), "text", QStringLiteral("&View")));
  }

  // The leave alert: "Stay" keeps the session, "Leave" ends it.
  void leaveAlert() {
    joinStudio();
    QVERIFY(click(QStringLiteral("leaveButton")));
    QTRY_VERIFY(shown(root(), QStringLiteral("leaveStay")));
    QVERIFY(click(QStringLiteral("leaveStay")));
    QTRY_VERIFY(!shown(root(), QStringLiteral("leaveStay")));
    QCOMPARE(app_.session()->state().kind, Kind::live);
    QVERIFY(click(QStringLiteral("leaveButton")));
    QTRY_VERIFY(shown(root(), QStringLiteral("leaveConfirm")));
    QVERIFY(click(QStringLiteral("leaveConfirm")));
    QTRY_COMPARE(app_.session()->state().kind, Kind::idle);
    QTRY_VERIFY(shown(root(), QStringLiteral("joinButton")));
  }

  // The reaction picker opens from its button and closes from it, from Escape and
  // from a tap outside; a pick reaches the studio and closes it.
  void reactionPicker() {
    joinStudio();
    QQuickItem* button = shown(root(), QStringLiteral("reactButton"));
    for (const QString& how : {"button", "Escape", "outside"}) {
      QVERIFY(clickAt(button));
      QTRY_VERIFY(shown(root(), QStringLiteral("reaction0")));
      if (how == QLatin1String("button"))
        QVERIFY(clickAt(button));
      else if (how == QLatin1String("Escape"))
        QTest::keyClick(app_.window(), Qt::Key_Escape);
      else
        QTest::mouseClick(app_.window(), Qt::LeftButton, {}, QPoint(5, app_.window()->height() / 2));
      QTRY_VERIFY(!shown(root(), QStringLiteral("reactPicker")));
      QVERIFY2(!button->property("open").toBool(), qPrintable(how));
    }
    QVERIFY(clickAt(button));
    QTRY_VERIFY(shown(root(), QStringLiteral("reaction0")));
    QVERIFY(click(QStringLiteral("reaction0")));
    QTRY_VERIFY(!shown(root(), QStringLiteral("reactPicker")));
    QTRY_VERIFY(!studio_->latest()->texts(QStringLiteral("react")).isEmpty());
  }

  // The chat opens from its button and closes from its own close button.
  void chatSheet() {
    joinStudio();
    openChat();
    QVERIFY(click(QStringLiteral("chatClose")));
    QTRY_VERIFY(!app_.session()->chatOpen());
    QTRY_VERIFY(!shown(root(), QStringLiteral("messageField")));
  }

  // The full-screen viewer opens on a tap on the studio's picture and closes from
  // its close button.
  void fullScreenViewer() {
    joinStudio();
    QTRY_VERIFY_WITH_TIMEOUT(shown(root(), QStringLiteral("screenPicture")), kJoinMs);
    QVERIFY(click(QStringLiteral("screenPicture")));
    QTRY_VERIFY(shown(root(), QStringLiteral("fullPicture")));
    QVERIFY(click(QStringLiteral("closeButton")));
    QTRY_VERIFY(!shown(root(), QStringLiteral("fullPicture")));
    QCOMPARE(app_.session()->fullId(), QString());
  }

  // Paperclip, then "Files" or "Photos": the picker opens in its folder; the file
  // picked there reaches the studio, and a cancel sends nothing.
  void pickers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accept");
    QTest::newRow("Files, picked") << "attachFiles" << "filePicker" << "" << "notes.txt" << true;
    QTest::newRow("Files, cancelled") << "attachFiles" << "filePicker" << "" << "notes.txt" << false;
    QTest::newRow("Photos, picked") << "attachPhotos" << "photoPicker" << "Pictures" << "beach.png" << true;
    QTest::newRow("Photos, cancelled") << "attachPhotos" << "photoPicker" << "Pictures" << "beach.png" << false;
    QTest::newRow("Photos, no Pictures folder") << "attachPhotos" << "photoPicker" << "" << "beach.png" << true;
  }
  void pickers() {
    QFETCH(QString, item);
    QFETCH(QString, picker);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(bool, accept);
    if (folder.isEmpty()) QDir(QDir(home_).filePath(QStringLiteral("Pictures"))).removeRecursively();
    const QString dir = QDir(home_).filePath(folder);
    QVERIFY(QDir().mkpath(dir));
    const QString path = QDir(dir).filePath(file);
    writeFile(path, kFileData);
    joinStudio();
    openChat();
    const int before = int(studio_->files().size());

    QVERIFY(click(QStringLiteral("attachMenu")));
    QTRY_VERIFY(shown(root(), item));
    QVERIFY(click(item));
    QObject* dialog = nullptr;
    QTRY_VERIFY((dialog = app_.window()->findChild<QObject*>(picker)) && dialog->property("visible").toBool());
    QCOMPARE(QDir(dialog->property("currentFolder").toUrl().toLocalFile()).canonicalPath(),
             QDir(dir).canonicalPath());
    if (accept) {
      QTRY_VERIFY(buttonWith(root(), "fileName", file));  // the folder is listed meanwhile
      QVERIFY(clickAt(buttonWith(root(), "fileName", file)));
      QVERIFY(clickButton(QStringLiteral("Open")));
    } else {
      QVERIFY(clickButton(QStringLiteral("Cancel")));
    }
    QTRY_VERIFY(!dialog->property("visible").toBool());

    if (!accept) {
      QCOMPARE(app_.session()->messages().size(), 0);
      QCOMPARE(int(studio_->files().size()), before);
      return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(studio_->files().size()), before + 1, kUploadMs);
    const UploadReceiver::File got = studio_->files().last();
    QCOMPARE(got.data, kFileData);
    QVERIFY(item == QLatin1String("attachPhotos") ? got.name.startsWith(QStringLiteral("Photo-")) : got.name == file);
  }

  // Save on a posted file: the save dialog opens in Downloads with the file's name
  // filled in; accepted, the file is written where chosen; cancelled, nothing is
  // written anywhere.
  void saveDialog_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
  }
  void saveDialog() {
    QFETCH(bool, accept);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir(downloads).removeRecursively();
    const QString chosenDir = QDir(home_).filePath(QStringLiteral("Keep"));
    QDir(chosenDir).removeRecursively();
    QVERIFY(QDir().mkpath(chosenDir));
    const QString chosen = QDir(chosenDir).filePath(QStringLiteral("kept notes.txt"));
    joinStudio();
    openChat();
    studio_->postFile(QStringLiteral("notes.txt"), kFileData);
    QQuickItem* row = nullptr;
    QTRY_VERIFY(row = shown(root(), QStringLiteral("receivedFile")));
    QVERIFY(click(QStringLiteral("saveFile")));

    QObject* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = row->findChild<QObject*>(QStringLiteral("saveDialog"))) &&
                                 dialog->property("visible").toBool(),
                             kUploadMs);
    QCOMPARE(QDir(dialog->property("currentFolder").toUrl().toLocalFile()).canonicalPath(),
             QDir(downloads).canonicalPath());
    QQuickItem* name = shown(root(), QStringLiteral("fileNameTextField"));
    QVERIFY(name);
    QCOMPARE(name->property("text").toString(), QStringLiteral("notes.txt"));
    if (accept) {
      // Another folder and another name, as a listener chooses them.
      dialog->setProperty("currentFolder", QUrl::fromLocalFile(chosenDir));
      QVERIFY(clickAt(name));
      QTest::keyClick(app_.window(), Qt::Key_A, Qt::ControlModifier);
      for (const QChar c : QFileInfo(chosen).fileName()) QTest::keyClick(app_.window(), c.toLatin1());
      QCOMPARE(name->property("text").toString(), QFileInfo(chosen).fileName());
      QTest::keyClick(app_.window(), Qt::Key_Tab);  // the name is taken as its editing ends
      QVERIFY(clickButton(QStringLiteral("Save")));
    } else {
      QVERIFY(clickButton(QStringLiteral("Cancel")));
    }
    QTRY_VERIFY(!dialog->property("visible").toBool());
    if (accept) {
      QTRY_VERIFY(QFileInfo::exists(chosen));
      QFile saved(chosen);
      QVERIFY(saved.open(QIODevice::ReadOnly));
      QCOMPARE(saved.readAll(), kFileData);
    } else {
      QVERIFY(!QFileInfo::exists(chosen));
    }
    QCOMPARE(QDir(downloads).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }

  // A posted file that nothing on the desktop opens says so on its card.
  void openWithoutProgram() {
    joinStudio();
    openChat();
    studio_->postFile(QStringLiteral("notes.odd"), kFileData);
    QTRY_VERIFY(shown(root(), QStringLiteral("fileCard")));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");  // no xdg-open
    QVERIFY(click(QStringLiteral("fileCard")));
    QTRY_COMPARE_WITH_TIMEOUT(shown(root(), QStringLiteral("fileStatus"))->property("text").toString(),
                              QStringLiteral("22 bytes \u00b7 no app here opens this file"), kUploadMs);
    qputenv("PATH", path);
  }

private:
  QQuickItem* root() const { return app_.window()->contentItem(); }

  bool clickAt(QQuickItem* i) {
    if (!i || !i->isEnabled()) return false;
    QTest::mouseClick(app_.window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    return true;
  }
  bool click(const QString& name) { return clickAt(shown(root(), name)); }
  bool clickButton(const QString& text) { return clickAt(buttonWith(root(), "text", text)); }

  void joinStudio() {
    app_.session()->join(QStringLiteral("127.0.0.1:%1").arg(studio_->port()), false);
    QTRY_COMPARE_WITH_TIMEOUT(app_.session()->state().kind, Kind::live, kJoinMs);
    QTRY_VERIFY(shown(root(), QStringLiteral("chatButton")));
  }
  void openChat() {
    QVERIFY(click(QStringLiteral("chatButton")));
    QTRY_VERIFY(app_.session()->chatOpen());
    QTRY_VERIFY(shown(root(), QStringLiteral("attachMenu")));
  }
  static void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
  }

  CorvintaleApp& app_;
  QString home_;
  std::unique_ptr<TestStudio> studio_;
};

int main(int argc, char** argv) {
  // The listener's folders (home, Pictures, Downloads) are the test's own.
  QTemporaryDir home;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  SessionFixture fixture;
  CorvintaleApp app(argc, argv, [&fixture] { return fixture.make(); });
  DialogsTest test(app, home.path());
  return WarningGuard::exec(&test, argc, argv);
}

#include "tst_dialogs.moc"
