#pragma once

#include "app/CorvintaleApp.h"
#include "session/Session.h"
#include "session/SessionFixture.h"

#include "TestStudio.h"

#include <QAccessible>
#include <QQuickItem>
#include <functional>
#include <QtTest>

// The app's own window over a real session that finds studios at a test studio on
// 127.0.0.1, and that window as a screen reader reads it: the accessibility tree
// of what is shown, walked in-process.
class AppWindow {
public:
  // A control as the tree offers it.
  struct Control {
    QString name;
    QAccessible::Role role;
    QAccessibleInterface* iface;
  };

  AppWindow(CorvintaleApp& app, SessionFixture& fixture) : app_(app), fixture_(fixture) {}

  bool start()
  {
    if (!studio_.start())
      return false;
    fixture_.endpoints.statusRoot = studio_.listenRoot();
    return app_.showWindow() && QTest::qWaitForWindowExposed(app_.window());
  }

  CorvintaleApp& app() { return app_; }
  QQuickWindow* window() { return app_.window(); }
  Session* session() { return app_.session(); }
  TestStudio& studio() { return studio_; }

  // Joins the test studio's session and waits until it is live and its listening
  // screen (built between frames) is up.
  bool joinLive()
  {
    app_.openLink(studio_.sessionLink());
    return QTest::qWaitFor([&] { return session()->state().kind == Session::State::live && session()->started(); },
                           10000) &&
           QTest::qWaitFor([&] { return shown(QStringLiteral("Leave session")).iface; }, 10000);
  }
  bool leave()
  {
    session()->leave();
    return QTest::qWaitFor([&] { return shown(QStringLiteral("Join session")).iface; });
  }

  // Every interface shown now, in the tree's order; a hidden one hides its children.
  QList<Control> shownControls()
  {
    QList<Control> out;
    walk(QAccessible::queryAccessibleInterface(window()), out);
    return out;
  }
  // The shown control of that name (its iface null when there is none).
  Control shown(const QString& name)
  {
    for (const Control& c : shownControls())
      if (c.name == name)
        return c;
    return {};
  }
  // Presses the shown control of that name through its accessible action.
  bool press(const QString& name)
  {
    const Control c = shown(name);
    if (!c.iface || !c.iface->actionInterface())
      return false;
    c.iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }

  // The accessible name of the item the keyboard is on.
  QString focusedName()
  {
    QQuickItem* item = window()->activeFocusItem();
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
  }

  // The part of `item` a user can see: its rectangle in the window, cut by the
  // window and by every clipping item around it (a scrolling column, a list).
  QRectF visiblePart(const QQuickItem* item)
  {
    QRectF part = item->mapRectToScene(item->boundingRect()) & QRectF(QPointF(), window()->size());
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
      if (up->clip())
        part &= up->mapRectToScene(up->boundingRect());
    return part;
  }
  // The visible items of the window, popups included, that inherit `className`.
  QList<QQuickItem*> shownItems(const char* className)
  {
    QList<QQuickItem*> out;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
      if (!item->isVisible())
        return;
      if (item->inherits(className))
        out << item;
      for (QQuickItem* child : item->childItems())
        visit(child);
    };
    visit(window()->contentItem()->parentItem() ? window()->contentItem()->parentItem() : window()->contentItem());
    return out;
  }

private:
  static void walk(QAccessibleInterface* iface, QList<Control>& out)
  {
    if (!iface || iface->state().invisible)
      return;
    out << Control{iface->text(QAccessible::Name), iface->role(), iface};
    for (int i = 0; i < iface->childCount(); ++i)
      walk(iface->child(i), out);
  }

  CorvintaleApp& app_;
  SessionFixture& fixture_;
  TestStudio studio_;
};

// The main of a test that runs with the app's window: accessibility is on before
// the window is made, as with a screen reader running.
#define APP_WINDOW_TEST_MAIN(TestClass)                                    \
  int main(int argc, char** argv)                                          \
  {                                                                        \
    SessionFixture fixture;                                                \
    CorvintaleApp app(argc, argv, [&fixture] { return fixture.make(); }); \
    QAccessible::setActive(true);                                          \
    AppWindow window(app, fixture);                                        \
    TestClass test(window);                                                \
    return WarningGuard::exec(&test, argc, argv);                          \
  }
