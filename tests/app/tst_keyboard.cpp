// The app's window driven by the keyboard alone: Tab and Shift+Tab go through the
// controls in reading order with the focus ring on the one reached, Space and
// Return press it, arrows move along a pill row, Escape closes the topmost sheet,
// viewer or alert. The join screen, then the listening screen live on the test
// studio; run once per form.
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

  void listeningScreenTabOrder()
  {
    QVERIFY(w_.joinLive());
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
    QTest::keyClick(w_.window(), Qt::Key_Left);
    QTest::keyClick(w_.window(), Qt::Key_Return);
    QTRY_COMPARE(w_.session()->latency(), 1);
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
    QTRY_COMPARE(w_.focusedName(), QStringLiteral("Close chat"));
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

  // Escape closes the QR scanner and leaves the join screen as it was.
  void escapeClosesTheScanner()
  {
    QVERIFY(w_.leave());
    QVERIFY(focusOn(QStringLiteral("Scan the studio's QR code")));
    QTest::keyClick(w_.window(), Qt::Key_Space);
    QTRY_VERIFY(w_.shown(QStringLiteral("Close the scanner")).iface);
    QTest::keyClick(w_.window(), Qt::Key_Escape);
    QTRY_VERIFY(!w_.shown(QStringLiteral("Close the scanner")).iface);
    QVERIFY(w_.shown(QStringLiteral("Join session")).iface);
  }

private:
  // Tab from before the first control goes through `order` and back to its start;
  // Shift+Tab goes the other way.
  void tabThrough(const QStringList& order)
  {
    w_.window()->contentItem()->forceActiveFocus();
    QStringList seen;
    for (int i = 0; i <= order.size(); ++i) {
      QTest::keyClick(w_.window(), Qt::Key_Tab);
      seen << w_.focusedName();
    }
    QCOMPARE(seen, order + QStringList{order.first()});
    seen.clear();
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(w_.window(), Qt::Key_Backtab, Qt::ShiftModifier);
      seen << w_.focusedName();
    }
    QStringList back = order;
    std::reverse(back.begin(), back.end());
    QCOMPARE(seen, back);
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
