// The app's window driven by the keyboard alone: each screen starts with the
// keyboard on it, Tab and Shift+Tab go through the controls in reading order with
// the focus ring on the one reached and that control in sight, Space and Return
// press it, arrows move along a pill row, every sheet, picker and alert takes the
// focus as it opens and gives it back as it closes, Escape closes the topmost
// sheet, viewer or alert, and the menu bar answers its keys. The join screen, then
// the listening screen live on the test studio; run once per form.
#include "AppWindow.h"

#include "platform/Form.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_AppPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)

class KeyboardTest : public QObject {
  Q_OBJECT

public:
  explicit KeyboardTest(AppWindow& w) : w_(w) {}

private slots:
  void initTestCase()
  {
    QVERIFY(w_.start());
    w_.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(w_.window()));
  }

  // The join screen starts in its first empty field.
  void joinScreenStartsInItsFirstField()
  {
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Your name"));
  }

  void joinScreenTabOrder()
  {
    // A link to join makes the Join button usable, so Tab reaches it.
    w_.session()->settings().setString(QStringLiteral("lastLink"), QStringLiteral("studio"));
    auto* link = w_.window()->findChild<QQuickItem*>(QStringLiteral("linkField"));
    QVERIFY(link);
    link->setProperty("text", QStringLiteral("studio"));
    QMetaObject::invokeMethod(link, "textEdited");
    const QStringList order{"Your name", "Studio name or link", "Join session", "Scan the studio's QR code"};
    tabThrough(order);
  }

  // The listening screen starts on its main control, its ring shown.
  void listeningScreenStartsOnItsMainControl()
  {
    QVERIFY(w_.joinLive());
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Pause"));
    QVERIFY(ringShown());
  }

  void listeningScreenTabOrder()
  {
    if (w_.session()->state().kind != Session::State::live) {
      QVERIFY(w_.joinLive());
      // The screen's start focus moves to Pause once it is live: let it land first.
      QTRY_COMPARE(w_.focusedName(), QStringLiteral("Pause"));
    }
    const QStringList order{"Leave session", "Pause", "Turn camera on", "Tap to talk", "Mono is off",
                            "Auto", "Low", "Medium", "High", "32-bit", "24-bit", "16-bit", "AAC 320",
                            "React", "Chat"};
    tabThrough(order);
  }

  // The ring shows for the keyboard's focus only.
  void focusRing()
  {
    QVERIFY(focusOn(QStringLiteral("Mono is off")));
    QQuickItem* button = w_.window()->activeFocusItem();
    QQuickItem* ring = button->findChild<QQuickItem*>(QStringLiteral("focusRing"));
    QVERIFY(ring);
    QVERIFY(ring->isVisible());
    // Another button given the focus another way (a click, a program) shows none.
    auto* talk = qobject_cast<QQuickItem*>(w_.shown(QStringLiteral("Tap to talk")).iface->object());
    QVERIFY(talk);
    talk->forceActiveFocus(Qt::MouseFocusReason);
    QVERIFY(talk->hasActiveFocus());
    QVERIFY(!talk->findChild<QQuickItem*>(QStringLiteral("focusRing"))->isVisible());
    QVERIFY(!ring->isVisible());
  }

  // Left and Right move along a pill row; Space picks the pill the keyboard is on.
  void arrowsInPills()
  {
    QVERIFY(focusOn(QStringLiteral("Low")));
    QTest::keyClick(w_.window(), Qt::Key_Right);
    QCOMPARE(w_.focusedName(), QStringLiteral("Medium"));
    QTest::keyClick(w_.window(), Qt::Key_Right);
    QTest::keyClick(w_.window(), Qt::Key_Right);  // the last one stays
    QCOMPARE(w_.focusedName(), QStringLiteral("High"));
    QTest::keyClick(w_.window(), Qt::Key_Left);
    QCOMPARE(w_.focusedName(), QStringLiteral("Medium"));
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_COMPARE(w_.session()->latency(), 2);
    // The pick is the checked one, also after a second Space on it.
    QVERIFY(focusedState().checked);
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_VERIFY(focusedState().checked);
    QTest::keyClick(w_.window(), Qt::Key_Left);
    QTest::keyClick(w_.window(), Qt::Key_Return);
    QTRY_COMPARE(w_.session()->latency(), 1);
    QVERIFY(focusedState().checked);
  }

  // Each sheet, picker and alert opens with the focus on its first control, its
  // ring shown (a field takes the keyboard), and closing gives the focus back to
  // the control that opened it.
  void sheetsTakeAndGiveBackFocus_data()
  {
    QTest::addColumn<QString>("opener");  // none: the studio asks for a password
    QTest::addColumn<QString>("first");
    QTest::newRow("leave alert") << "Leave session" << "Leave";
    QTest::newRow("reaction picker") << "React" << QString::fromUtf8("👍");
    QTest::newRow("chat") << "Chat" << "Message";
    QTest::newRow("password alert") << "" << "Password";
  }
  void sheetsTakeAndGiveBackFocus()
  {
    QFETCH(QString, opener);
    QFETCH(QString, first);
    Session* s = w_.session();
    const QString before = opener.isEmpty() ? QStringLiteral("Mono is off") : opener;
    QVERIFY(focusOn(before));
    if (opener.isEmpty())
      s->setGate(SessionGate{SessionGate::Kind::password, false});
    else
      QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_COMPARE(w_.focusedName(), first);
    QVERIFY(ringShown());
    if (opener.isEmpty())
      s->setGate(std::nullopt);
    else
      QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_COMPARE(w_.focusedName(), before);
    QVERIFY(ringShown());
    QCOMPARE(s->state().kind, Session::State::live);
  }

  void spaceOnTapToTalk()
  {
    QVERIFY(focusOn(QStringLiteral("Tap to talk")));
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_VERIFY(w_.session()->talking());
    QCOMPARE(w_.focusedName(), QStringLiteral("Tap to stop"));
    QTest::keyClick(w_.window(), Qt::Key_Return);
    QTRY_VERIFY(!w_.session()->talking());
  }

  // Space on Chat opens it with the keyboard inside; Escape closes it.
  void escapeClosesTheChat()
  {
    QVERIFY(focusOn(QStringLiteral("Chat")));
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_VERIFY(w_.session()->chatOpen());
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Message"));
    QTest::keyClick(w_.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(w_.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w_.focusedName(), QStringLiteral("Close chat"));
    QTest::keyClick(w_.window(), Qt::Key_Tab);
    QCOMPARE(w_.focusedName(), QStringLiteral("Attach a file"));
    QTest::keyClick(w_.window(), Qt::Key_Tab);
    QCOMPARE(w_.focusedName(), QStringLiteral("Message"));
    // The phone's sheet keeps Tab to itself (Send waits for a text); the desktop's
    // panel lets it go on.
    QTest::keyClick(w_.window(), Qt::Key_Tab);
    QCOMPARE(w_.focusedName() == QStringLiteral("Close chat"), !isMac());
    QTest::keyClick(w_.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w_.focusedName(), QStringLiteral("Message"));
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!w_.session()->chatOpen());
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Chat"));
  }

  // The viewer over another listener's picture: Escape closes it.
  void escapeClosesTheViewer()
  {
    Session* s = w_.session();
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    s->setPeers({{7u, Session::Peer{7, QStringLiteral("Ana"), picture, 0}}});
    s->setFullId(QStringLiteral("p7"));
    QTRY_VERIFY(w_.shown(QStringLiteral("Close")).iface);
    QVERIFY(!w_.shown(QStringLiteral("Leave session")).iface);  // the screen under it is gone
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_COMPARE(s->fullId(), QString());
    QTRY_VERIFY(w_.shown(QStringLiteral("Leave session")).iface);
    s->setPeers({});
  }

  // The reaction picker and the leave alert keep Tab among their own controls and
  // close on Escape; the session goes on.
  void escapeClosesPickerAndAlert_data()
  {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("controls");  // what it opens holds
    const QStringList emojis = QString::fromUtf8("\U0001F44D \U0001F525 \u2764\uFE0F \U0001F44F \U0001F501 \U0001F6D1")
                                   .split(QLatin1Char(' '));
    QTest::newRow("reaction picker") << "React" << emojis;
    QTest::newRow("leave alert") << "Leave session" << QStringList{"Leave", "Stay"};
  }
  void escapeClosesPickerAndAlert()
  {
    QFETCH(QString, opener);
    QFETCH(QStringList, controls);
    const QString inside = controls.first();
    QVERIFY(focusOn(opener));
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_VERIFY(w_.shown(inside).iface);
    for (int i = 0; i <= controls.size(); ++i) {
      QTest::keyClick(w_.window(), Qt::Key_Tab);
      QVERIFY2(controls.contains(w_.focusedName()), qPrintable(w_.focusedName()));
    }
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!w_.shown(inside).iface);
    QCOMPARE(w_.session()->state().kind, Session::State::live);
  }

  // On the password alert Escape is its cancel action, "Leave": the session ends.
  void escapeOnThePasswordAlertLeaves()
  {
    Session* s = w_.session();
    s->setGate(SessionGate{SessionGate::Kind::password, false});
    QTRY_VERIFY(w_.shown(QStringLiteral("Password")).iface);
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Password"));
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_COMPARE(s->state().kind, Session::State::idle);
    QVERIFY(!w_.shown(QStringLiteral("Password")).iface);
  }

  // Escape closes the QR scanner and leaves the join screen as it was; the scanner
  // opens on its close button and gives the focus back to Scan.
  void escapeClosesTheScanner()
  {
    QVERIFY(w_.leave());
    // Leaving comes back to the join form, in its first empty field.
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Your name"));
    QVERIFY(focusOn(QStringLiteral("Scan the studio's QR code")));
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_VERIFY(w_.shown(QStringLiteral("Close the scanner")).iface);
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Close the scanner"));
    QVERIFY(ringShown());
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!w_.shown(QStringLiteral("Close the scanner")).iface);
    QVERIFY(w_.shown(QStringLiteral("Join session")).iface);
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Scan the studio's QR code"));
  }

  // A join that fails puts the keyboard in the link, to try again.
  void afterAnErrorTheLink()
  {
    clearFocus();
    w_.session()->join(QStringLiteral("127.0.0.1:1"), false);  // nothing answers there
    QTRY_COMPARE_WITH_TIMEOUT(w_.session()->state().kind, Session::State::error, 10000);
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Studio name or link"));
  }

  // The menu bar opens from the keyboard, Alt with the menu's letter or F10, and
  // shows the command's key; full screen puts the bar away.
  void menuFromTheKeyboard_data()
  {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+V") << int(Qt::Key_V) << int(Qt::AltModifier);
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
  }
  void menuFromTheKeyboard()
  {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    if (!isMac())
      QSKIP("the phone form has no menu bar");
    QTest::keyClick(w_.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(shownItem(QStringLiteral("fullScreenItem")));
    QQuickItem* keyText = shownItem(QStringLiteral("shortcutText"));
    QVERIFY(keyText);
    QCOMPARE(keyText->property("text").toString(), QStringLiteral("F11"));
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!shownItem(QStringLiteral("fullScreenItem")));
  }
  void fullScreenHidesTheMenuBar()
  {
    if (!isMac())
      QSKIP("the phone form has no menu bar");
    auto* bar = w_.window()->property("menuBar").value<QQuickItem*>();
    QVERIFY(bar && bar->isVisible());
    w_.app().toggleFullScreen();
    QTRY_VERIFY(w_.app().isFullScreen());
    QTRY_VERIFY(!bar->isVisible());
    QTest::keyClick(w_.window(), Qt::Key_F11);
    QTRY_VERIFY(!w_.app().isFullScreen());
    QTRY_VERIFY(bar->isVisible());
  }

private:
  // Tab from before the first control goes through `order` and back to its start;
  // Shift+Tab goes the other way. Each control reached stands whole in sight.
  void tabThrough(const QStringList& order)
  {
    // A start focus the screen still has on its way lands first, then goes.
    QTest::qWait(250);
    clearFocus();
    QStringList seen;
    for (int i = 0; i <= order.size(); ++i) {
      QTest::keyClick(w_.window(), Qt::Key_Tab);
      seen << w_.focusedName();
      focusedInSight();
    }
    QCOMPARE(seen, order + QStringList{order.first()});
    seen.clear();
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(w_.window(), Qt::Key_Backtab, Qt::ShiftModifier);
      seen << w_.focusedName();
      focusedInSight();
    }
    QStringList back = order;
    std::reverse(back.begin(), back.end());
    QCOMPARE(seen, back);
  }
  // The keyboard before the first control: no item keeps the focus.
  void clearFocus()
  {
    for (int i = 0; i < 10; ++i) {
      QQuickItem* item = w_.window()->activeFocusItem();
      if (!item || item == w_.window()->contentItem())
        return;
      item->setFocus(false);
    }
  }
  // The focused control stands whole in the visible part of the window.
  void focusedInSight()
  {
    QQuickItem* item = w_.window()->activeFocusItem();
    QVERIFY(item);
    const QRectF whole = item->mapRectToScene(item->boundingRect());
    const QRectF part = w_.visiblePart(item);
    QVERIFY2(qAbs(part.width() * part.height() - whole.width() * whole.height()) < 1,
             qPrintable(QStringLiteral("%1 shows %2 of %3 px high").arg(w_.focusedName()).arg(part.height()).arg(whole.height())));
  }
  // The ring of the focused control shows; a field shows its own caret instead.
  bool ringShown()
  {
    QQuickItem* item = w_.window()->activeFocusItem();
    if (!item)
      return false;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
      return true;
    auto* ring = item->findChild<QQuickItem*>(QStringLiteral("focusRing"));
    return ring && ring->isVisible();
  }
  QAccessible::State focusedState()
  {
    QQuickItem* item = w_.window()->activeFocusItem();
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->state() : QAccessible::State();
  }
  QQuickItem* shownItem(const QString& name)
  {
    for (QQuickItem* item : w_.shownItems("QQuickItem"))
      if (item->objectName() == name)
        return item;
    return nullptr;
  }
  // Tabs until the control of that name has the focus.
  bool focusOn(const QString& name)
  {
    for (int i = 0; i < 40; ++i) {
      if (w_.focusedName() == name)
        return true;
      QTest::keyClick(w_.window(), Qt::Key_Tab);
    }
    return false;
  }

  AppWindow& w_;
};

APP_WINDOW_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
