// The app's window as a screen reader reads it, walked in-process: every control
// shown has a name and a role, pressing one through its accessible action does what
// a click does, choices and toggles say their state, dialogs their title and
// message, scrolling areas are in the tree and what they scrolled away is not
// offered, news is told as it comes, and while a sheet or an alert is up what lies
// under it is not offered. The join screen, then the listening screen live on the
// test studio; run once per form.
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

  // Each control of the live listening screen, by the name it is read out with; the
  // toggles and the choices are checkable (Qt 6.4 reads a checkable button as a
  // check box).
  void listeningScreen_data()
  {
    controls({{"Leave session", Role::Button}, {"Pause", Role::CheckBox}, {"Turn camera on", Role::CheckBox},
              {"Tap to talk", Role::CheckBox}, {"Mono is off", Role::CheckBox}, {"Auto", Role::CheckBox},
              {"High", Role::CheckBox},        {"24-bit", Role::CheckBox},    {"AAC 320", Role::CheckBox},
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

  // Every row of choices offers checkable choices, exactly the chosen one checked,
  // and a pick through the accessible action moves the check. All rows are walked,
  // the A/B comparison's too.
  void choicesAreCheckable()
  {
    QVERIFY(w_.session()->state().kind == Session::State::live || w_.joinLive());
    Session* s = w_.session();
    s->setAbOn(true);
    s->setAbClient(true);
    QHash<QObject*, QList<AppWindow::Control>> rows;  // by their row
    QTRY_VERIFY((rows = pillRows()).size() == 3);
    for (const QList<AppWindow::Control>& row : std::as_const(rows)) {
      int checked = 0;
      for (const AppWindow::Control& c : row) {
        QVERIFY2(c.iface->state().checkable, qPrintable(c.name));
        checked += c.iface->state().checked ? 1 : 0;
      }
      QCOMPARE(checked, 1);
    }
    for (const char* pick : {"Low", "Auto", "16-bit", "24-bit"}) {
      const QString name = QString::fromUtf8(pick);
      QVERIFY(w_.press(name));
      QTRY_VERIFY2(w_.shown(name).iface->state().checked, pick);
      for (const AppWindow::Control& other : rows.value(groupOf(w_.shown(name))))
        QVERIFY2(other.name == name || !other.iface->state().checked, qPrintable(other.name));
    }
    s->setAbOn(false);
  }

  // The toggles are checkable and say whether they are on, before and after a press.
  void togglesSayTheirState_data()
  {
    QTest::addColumn<QString>("off");
    QTest::addColumn<QString>("on");  // its name while on
    QTest::newRow("mono") << "Mono is off" << "Mono is on";
    QTest::newRow("pause") << "Pause" << "Play";
    QTest::newRow("talk") << "Tap to talk" << "Tap to stop";
    QTest::newRow("camera") << "Turn camera on" << "Turn camera off";
  }
  void togglesSayTheirState()
  {
    QFETCH(QString, off);
    QFETCH(QString, on);
    QVERIFY(w_.session()->state().kind == Session::State::live || w_.joinLive());
    QTRY_VERIFY(w_.shown(off).iface);
    QVERIFY(w_.shown(off).iface->state().checkable);
    QVERIFY(!w_.shown(off).iface->state().checked);
    QVERIFY(w_.press(off));
    QTRY_VERIFY(w_.shown(on).iface);
    QVERIFY(w_.shown(on).iface->state().checkable);
    QVERIFY(w_.shown(on).iface->state().checked);
    QVERIFY(w_.press(on));
    QTRY_VERIFY(w_.shown(off).iface);
    QVERIFY(!w_.shown(off).iface->state().checked);
  }

  // Each alert and the reaction picker is a dialog named by its title, its message
  // as the description; its field has the name of its label.
  void dialogsAreNamed_data()
  {
    QTest::addColumn<QString>("opener");  // none: the studio asks for a password
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("closer");
    QTest::newRow("leave alert") << "Leave session" << "Leave the session?"
                                 << "The music stops and the studio sees you've left." << "Stay";
    QTest::newRow("password alert") << "" << "Session password" << "Ask the studio for the password." << "";
    QTest::newRow("reaction picker") << "React" << "Reactions" << "" << "React";
  }
  void dialogsAreNamed()
  {
    QFETCH(QString, opener);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, closer);
    Session* s = w_.session();
    QVERIFY(s->state().kind == Session::State::live || w_.joinLive());
    if (opener.isEmpty())
      s->setGate(SessionGate{SessionGate::Kind::password, false});
    else
      QVERIFY(w_.press(opener));
    QTRY_VERIFY(w_.shown(title).iface);
    const AppWindow::Control dialog = w_.shown(title);
    QCOMPARE(dialog.role, Role::Dialog);
    QCOMPARE(dialog.iface->text(QAccessible::Description), message);
    noNameless();
    if (opener.isEmpty()) {
      QCOMPARE(w_.shown(QStringLiteral("Password")).role, Role::EditableText);
      s->setGate(std::nullopt);
    } else {
      QVERIFY(w_.press(closer));
    }
    QTRY_VERIFY(!w_.shown(title).iface);
  }

  // The scrolling columns and the chat's list are in the tree as a panel and a
  // list; a control scrolled out of sight is not offered, and comes back scrolled
  // into it: every shown control lies at least partly in the visible part of the
  // window.
  void scrolledAwayIsNotShown()
  {
    Session* s = w_.session();
    QVERIFY(s->state().kind == Session::State::live || w_.joinLive());
    QVERIFY(w_.press(QStringLiteral("Chat")));
    QTRY_VERIFY(s->chatOpen());
    QTRY_VERIFY(w_.shown(QStringLiteral("Message")).iface);
    for (QQuickItem* scroller : w_.shownItems("QQuickFlickable")) {
      if (AccessibleCover::covers(scroller))
        continue;  // under the phone's sheet
      const QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(scroller);
      const Role role = scroller->inherits("QQuickListView") ? Role::List : Role::Pane;
      QVERIFY2(iface && iface->role() == role, qPrintable(scroller->objectName()));
      QVERIFY2(isShown(iface), qPrintable(scroller->objectName()));
    }
    allShownAreInSight();

    // The main column, scrolled to its other end, offers what came into sight.
    auto* column = w_.window()->findChild<QQuickItem*>(QStringLiteral("mainScroll"));
    QVERIFY(column);
    const qreal overflow = column->property("contentHeight").toReal() - column->height();
    if (overflow > 0 && isMac()) {
      QVERIFY(!w_.shown(QStringLiteral("AAC 320")).iface);
      column->setProperty("contentY", overflow);
      QTRY_VERIFY(w_.shown(QStringLiteral("AAC 320")).iface);
      allShownAreInSight();
      column->setProperty("contentY", 0);
      QTRY_VERIFY(!w_.shown(QStringLiteral("AAC 320")).iface);
    }
    QVERIFY(w_.press(QStringLiteral("Close chat")));
    QTRY_VERIFY(!s->chatOpen());
  }

  // A new status sentence and a new line from the studio are told as they come: a
  // notification with the words shows. (What screen readers hear, its showing
  // again, is an event that reaches no one under the test platform.)
  void newsIsTold_data()
  {
    QTest::addColumn<QString>("news");
    QTest::newRow("status") << "Playing in mono.";
    QTest::newRow("chat line") << "Ana: hello from the studio";
  }
  void newsIsTold()
  {
    QFETCH(QString, news);
    Session* s = w_.session();
    QVERIFY(s->state().kind == Session::State::live || w_.joinLive());
    QVERIFY(!notified(news));
    if (news.startsWith(QLatin1String("Ana: ")))
      w_.studio().broadcast({{"type", "chat"}, {"name", "Ana"}, {"text", news.mid(5)}});
    else
      s->setMono(true);
    QTRY_VERIFY(notified(news));
    s->setMono(false);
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
    QTRY_VERIFY2(unreadTexts().isEmpty(), qPrintable(unreadTexts().join(QStringLiteral(" | "))));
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
  // Every shown button, choice, text field, dialog and list carries a name.
  void noNameless()
  {
    static const QList<Role> named{Role::Button, Role::CheckBox, Role::RadioButton, Role::EditableText, Role::Dialog,
                                   Role::List};
    for (const AppWindow::Control& c : w_.shownControls()) {
      if (!named.contains(c.role))
        continue;
      QVERIFY2(!c.name.isEmpty(), c.iface->object() ? c.iface->object()->metaObject()->className() : "?");
    }
  }
  static bool isShown(const QAccessibleInterface* iface)
  {
    for (; iface; iface = iface->parent())
      if (iface->state().invisible)
        return false;
    return true;
  }
  // Every shown control lies at least partly in the visible part of the window.
  void allShownAreInSight()
  {
    static const QList<Role> controls{Role::Button, Role::CheckBox, Role::RadioButton, Role::EditableText,
                                      Role::StaticText};
    for (const AppWindow::Control& c : w_.shownControls()) {
      auto* item = qobject_cast<QQuickItem*>(c.iface->object());
      if (!item || !controls.contains(c.role) || item->boundingRect().isEmpty())
        continue;
      QVERIFY2(!w_.visiblePart(item).isEmpty(), qPrintable(c.name));
    }
  }
  // The shown choices, by the row of choices each stands in.
  static QObject* groupOf(const AppWindow::Control& c)
  {
    for (auto* up = qobject_cast<QQuickItem*>(c.iface->object()); up; up = up->parentItem())
      if (up->property("pick").isValid() && up->property("items").isValid())
        return up;
    return nullptr;
  }
  QHash<QObject*, QList<AppWindow::Control>> pillRows()
  {
    QHash<QObject*, QList<AppWindow::Control>> rows;
    for (const AppWindow::Control& c : w_.shownControls())
      if (c.iface->object() && c.iface->object()->objectName() == QLatin1String("pillButton"))
        rows[groupOf(c)] << c;
    return rows;
  }
  // A shown notification says `words`.
  bool notified(const QString& words)
  {
    for (const AppWindow::Control& c : w_.shownControls())
      if (c.role == Role::Notification && c.name == words)
        return true;
    return false;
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
      QString text = item->inherits("QQuickText") ? item->property("text").toString().trimmed() : QString();
      // A styled label (a mnemonic's underline) is read by its name, without the markup.
      const QMetaEnum formats = item->metaObject()->enumerator(item->metaObject()->indexOfEnumerator("TextFormat"));
      if (!text.isEmpty() && formats.isValid() && item->property("textFormat").toInt() == formats.keyToValue("StyledText"))
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item))
          text = iface->text(QAccessible::Name).trimmed();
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
