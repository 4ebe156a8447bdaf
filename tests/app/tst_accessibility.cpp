// The app's window as a screen reader reads it, walked in-process: every control
// shown has a name and a role, pressing one through its accessible action does what
// a click does, and while a sheet or an alert is up what lies under it is not
// offered. The join screen, then the listening screen live on the test studio; run
// once per form.
#include "AppWindow.h"

#include "design/AccessibleCover.h"
#include "platform/Form.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

using Role = QAccessible::Role;
Q_DECLARE_METATYPE(QAccessible::Role)

class AccessibilityTest : public QObject {
  Q_OBJECT

public:
  explicit AccessibilityTest(AppWindow& w) : w_(w) {}

private slots:
  void initTestCase() { QVERIFY(w_.start()); }

  // Each control of the join screen by its name and role; no shown button or field
  // goes without a name.
  void joinScreen_data() { controls({{"Your name", Role::EditableText},
                                     {"Studio name or link", Role::EditableText},
                                     {"Join session", Role::Button},
                                     {"Scan the studio's QR code", Role::Button}}); }
  void joinScreen()
  {
    QFETCH(QString, name);
    QFETCH(Role, role);
    const AppWindow::Control c = w_.shown(name);
    QVERIFY2(c.iface, qPrintable(name));
    QCOMPARE(c.role, role);
    noNameless();
  }

  // The scanner covers the join screen: only its own controls are offered, and its
  // close button, pressed, brings the screen back.
  void scannerCoversTheJoinScreen()
  {
    QVERIFY(w_.press(QStringLiteral("Scan the studio's QR code")));
    QTRY_VERIFY(w_.shown(QStringLiteral("Close the scanner")).iface);
    QVERIFY(!w_.shown(QStringLiteral("Join session")).iface);
    QVERIFY(!w_.shown(QStringLiteral("Your name")).iface);
    QVERIFY(w_.press(QStringLiteral("Close the scanner")));
    QTRY_VERIFY(w_.shown(QStringLiteral("Join session")).iface);
    QVERIFY(!w_.shown(QStringLiteral("Close the scanner")).iface);
  }

  // Each control of the live listening screen, by the name it is read out with.
  void listeningScreen_data()
  {
    controls({{"Leave session", Role::Button}, {"Pause", Role::Button}, {"Turn camera on", Role::Button},
              {"Tap to talk", Role::Button},   {"Mono is off", Role::Button}, {"Auto", Role::Button},
              {"High", Role::Button},          {"24-bit", Role::Button},      {"AAC 320", Role::Button},
              {"React", Role::Button},         {"Chat", Role::Button}});
  }
  void listeningScreen()
  {
    QFETCH(QString, name);
    QFETCH(Role, role);
    if (w_.session()->state().kind != Session::State::live)
      QVERIFY(w_.joinLive());
    const AppWindow::Control c = w_.shown(name);
    QVERIFY2(c.iface, qPrintable(name));
    QCOMPARE(c.role, role);
    noNameless();
  }

  // Chat opens the chat; a line typed and sent through Send reaches the studio;
  // on a phone the sheet hides the screen under it; Close chat closes it.
  void chatAndSend()
  {
    QVERIFY(w_.session()->state().kind == Session::State::live || w_.joinLive());
    QVERIFY(w_.press(QStringLiteral("Chat")));
    QTRY_VERIFY(w_.session()->chatOpen());
    QTRY_VERIFY(w_.shown(QStringLiteral("Close chat")).iface);
    for (const char* name : {"Attach a file", "Message", "Send"})
      QVERIFY2(w_.shown(QLatin1String(name)).iface, name);
    // A file the studio posts: its card is named by what it does, its Save button
    // by its label.
    w_.studio().postFile(QStringLiteral("notes.txt"), QByteArrayLiteral("Set list for tonight"));
    QTRY_VERIFY(w_.shown(QStringLiteral("Open notes.txt")).iface);
    QCOMPARE(w_.shown(QStringLiteral("Open notes.txt")).role, Role::Button);
    QCOMPARE(w_.shown(QStringLiteral("Save file as")).role, Role::Button);
    noNameless();
    // Beside the desktop's chat panel the screen stays; under the phone's sheet it goes.
    QCOMPARE(bool(w_.shown(QStringLiteral("Leave session")).iface), isMac());
    QCOMPARE(bool(w_.shown(QStringLiteral("Pause")).iface), isMac());

    const AppWindow::Control field = w_.shown(QStringLiteral("Message"));
    QVERIFY(field.iface->textInterface());
    field.iface->setText(QAccessible::Value, QStringLiteral("Hello studio"));
    QTRY_COMPARE(field.iface->text(QAccessible::Value), QStringLiteral("Hello studio"));
    QVERIFY(w_.press(QStringLiteral("Send")));
    QTRY_VERIFY(!w_.session()->messages().isEmpty());
    QCOMPARE(w_.session()->messages().last().text, QStringLiteral("Hello studio"));
    QTRY_VERIFY(saidToStudio(QStringLiteral("Hello studio")));

    QVERIFY(w_.press(QStringLiteral("Close chat")));
    QTRY_VERIFY(!w_.session()->chatOpen());
    QTRY_VERIFY(w_.shown(QStringLiteral("Leave session")).iface);
  }

  // Every text shown is read: as a static text of its own, or within the name of
  // the control it labels. On the join screen with its error, on the listening
  // screen, and with the chat open; a chat line is one text, sender and line,
  // holding its links as links.
  void textsAreRead_data()
  {
    QTest::addColumn<QString>("screen");
    for (const char* screen : {"join error", "listening", "chat"})
      QTest::newRow(screen) << QString::fromLatin1(screen);
  }
  void textsAreRead()
  {
    QFETCH(QString, screen);
    if (screen == QLatin1String("join error")) {
      if (w_.session()->state().kind != Session::State::idle)
        QVERIFY(w_.leave());
      w_.session()->join(QStringLiteral("no-such-studio"), false);
      QTRY_COMPARE_WITH_TIMEOUT(w_.session()->state().kind, Session::State::error, 10000);
    } else if (w_.session()->state().kind != Session::State::live) {
      QVERIFY(w_.joinLive());
    }
    if (screen == QLatin1String("chat")) {
      w_.studio().broadcast({{"type", "chat"}, {"name", "Ann"}, {"text", "see www.example.com tonight"}});
      QVERIFY(w_.press(QStringLiteral("Chat")));
      QTRY_VERIFY(w_.shown(QStringLiteral("Ann: see www.example.com tonight")).iface);
      const AppWindow::Control c = w_.shown(QStringLiteral("Ann: see www.example.com tonight"));
      QCOMPARE(c.role, Role::StaticText);
      QVERIFY(c.iface->childCount() == 1);
      QCOMPARE(c.iface->child(0)->role(), Role::Link);
      QCOMPARE(c.iface->child(0)->text(QAccessible::Name), QStringLiteral("www.example.com"));
    }
    QTRY_COMPARE(unreadTexts(), QStringList());
    if (screen == QLatin1String("chat")) {
      QVERIFY(w_.press(QStringLiteral("Close chat")));
      QTRY_VERIFY(!w_.session()->chatOpen());
    }
  }

  // Leave asks first: the alert alone is offered; its "Leave" ends the session.
  void leave()
  {
    QVERIFY(w_.session()->state().kind == Session::State::live || w_.joinLive());
    QVERIFY(w_.press(QStringLiteral("Leave session")));
    QTRY_VERIFY(w_.shown(QStringLiteral("Stay")).iface);
    QVERIFY(w_.shown(QStringLiteral("Leave")).iface);
    for (const char* under : {"Leave session", "Pause", "Chat", "Tap to talk"})
      QVERIFY2(!w_.shown(QLatin1String(under)).iface, under);
    QVERIFY(w_.press(QStringLiteral("Leave")));
    QTRY_COMPARE(w_.session()->state().kind, Session::State::idle);
    QTRY_VERIFY(w_.shown(QStringLiteral("Join session")).iface);
    QVERIFY(!w_.shown(QStringLiteral("Leave")).iface);
  }

private:
  static void controls(std::initializer_list<std::pair<const char*, Role>> rows)
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Role>("role");
    for (const auto& [name, role] : rows)
      QTest::newRow(name) << QString::fromUtf8(name) << role;
  }
  // Every shown button and text field carries a name.
  void noNameless()
  {
    for (const AppWindow::Control& c : w_.shownControls()) {
      if (c.role != Role::Button && c.role != Role::EditableText)
        continue;
      QVERIFY2(!c.name.isEmpty(), c.iface->object() ? c.iface->object()->metaObject()->className() : "?");
    }
  }
  // The shown texts a screen reader does not read: not under a sheet or an alert,
  // not faded out, and not in any name of the tree.
  QStringList unreadTexts()
  {
    QStringList names;
    for (const AppWindow::Control& c : w_.shownControls())
      names << c.name;
    QStringList unread;
    const std::function<void(QQuickItem*, qreal)> walk = [&](QQuickItem* item, qreal opacity) {
      opacity *= item->opacity();
      if (!item->isVisible() || opacity <= 0 || AccessibleCover::covers(item))
        return;
      const QString text = item->inherits("QQuickText") ? item->property("text").toString().trimmed() : QString();
      if (!text.isEmpty() && std::none_of(names.cbegin(), names.cend(), [&](const QString& n) { return n.contains(text); }))
        unread << text;
      if (item->inherits("QQuickTextEdit") && !item->property("readOnly").toBool())
        return;  // a field: read by its own name and value
      if (item->inherits("QQuickTextEdit")) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        if (!iface || iface->role() != Role::StaticText || iface->text(QAccessible::Name).isEmpty())
          unread << QStringLiteral("text line ") + item->objectName();
      }
      for (QQuickItem* child : item->childItems())
        walk(child, opacity);
    };
    walk(w_.window()->contentItem(), 1);
    return unread;
  }
  bool saidToStudio(const QString& text)
  {
    for (StudioConnection* c : w_.studio().connections())
      for (const QJsonObject& m : c->texts(QStringLiteral("chat")))
        if (m.value(QStringLiteral("text")).toString() == text)
          return true;
    return false;
  }

  AppWindow& w_;
};

APP_WINDOW_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
