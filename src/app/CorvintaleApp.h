#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <optional>

class Session;

// The application: one window whose content follows the one session's state (the
// join screen, or the listening screen while a session is offline, connecting or
// live), links handed in from outside, and the desktop's window behaviours (a
// minimum size, the full-screen command, Escape leaving full screen).
class CorvintaleApp : public QGuiApplication {
  Q_OBJECT
  Q_PROPERTY(QObject* session READ sessionObject CONSTANT)

public:
  // The desktop window never gets smaller than this.
  static constexpr int kMinimumWidth = 1000;
  static constexpr int kMinimumHeight = 680;
  // The screens' first size on the desktop where the screen has room for it: the
  // whole listening screen shows without scrolling.
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 840;
  // What a window manager adds around a window (title bar, borders).
  static constexpr int kFrameAllowance = 48;

  // The screens' first size on a screen whose free area is `available`, under a
  // menu bar `menuBarHeight` high: the default, or as much as fits, never below
  // the minimum.
  static QSize defaultScreensSize(const QSize& available, int menuBarHeight);

  using SessionMaker = std::function<std::unique_ptr<Session>()>;

  // `makeSession` makes the one session when it is first needed; by default the
  // app's own (standard endpoints, the user's settings and secret store).
  CorvintaleApp(int& argc, char** argv, SessionMaker makeSession = {});
  ~CorvintaleApp() override;

  // The one session: made on first read, kept for the life of the process.
  Session* session();
  QObject* sessionObject();

  // Builds the window and shows it; false when it cannot load.
  bool showWindow();
  QQuickWindow* window() const { return window_; }

  // The whole launch: hands the link to an app already running and ends, or shows
  // the window, listens for later launches and opens the link. Returns the exit code.
  int run();

  // The link a launch was given: its first argument that is not an option.
  static std::optional<QString> linkArgument(const QStringList& arguments);

  // A link from outside (its full text, as the desktop handed it over): brings
  // the window to the front, ends whatever runs, then joins it under the stored
  // name, with the microphone off.
  Q_INVOKABLE void openLink(const QString& link);
  // The window shown, out of the task bar when minimised (full screen stays), on
  // top and active.
  void bringToFront();
  // True when the key was used (it left full screen on the desktop).
  Q_INVOKABLE bool escapePressed();
  Q_INVOKABLE void toggleFullScreen();
  bool isFullScreen() const;
  void setMinimumWindowSize();

private:
  int menuBarHeight() const;

  SessionMaker makeSession_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> window_;
};
