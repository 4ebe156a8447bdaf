#include "app/CorvintaleApp.h"

#include "app/LinkHandover.h"
#include "platform/Form.h"
#include "platform/Settings.h"
#include "session/Session.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QScreen>
#include <QtMath>

#include <algorithm>

namespace {

const QString kName = QStringLiteral("name");
constexpr auto kWindowUrl = "qrc:/qt/qml/Corvintale/App/Main.qml";

}  // namespace

CorvintaleApp::CorvintaleApp(int& argc, char** argv, SessionMaker makeSession)
    : QGuiApplication(argc, argv), makeSession_(std::move(makeSession))
{
  setApplicationName(QStringLiteral("corvintale"));
  setOrganizationName(QStringLiteral("Corvintale"));
  setApplicationDisplayName(QStringLiteral("Corvintale"));
  setDesktopFileName(QStringLiteral("corvintale"));
  // Every control is drawn by the app itself, over the plain style.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
}

CorvintaleApp::~CorvintaleApp()
{
  // The window's views read the session: they go first.
  engine_.reset();
  session_.reset();
}

Session* CorvintaleApp::session()
{
  if (!session_)
    session_ = makeSession_ ? makeSession_() : std::make_unique<Session>();
  return session_.get();
}

QObject* CorvintaleApp::sessionObject() { return session(); }

bool CorvintaleApp::showWindow()
{
  engine_ = std::make_unique<QQmlApplicationEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  engine_->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject*>(this)},
                                 {QStringLiteral("session"), QVariant::fromValue<QObject*>(session())}});
  engine_->load(QUrl(QString::fromLatin1(kWindowUrl)));
  const auto roots = engine_->rootObjects();
  window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
  if (!window_)
    return false;
  setMinimumWindowSize();
  if (isMac() && window_->screen()) {
    const int bar = menuBarHeight();
    window_->resize(defaultScreensSize(window_->screen()->availableSize(), bar) + QSize(0, bar));
  }
  window_->show();
  return true;
}

int CorvintaleApp::run()
{
  const auto link = linkArgument(arguments());
  LinkHandover handover(LinkHandover::standardName());
  if (handover.handToRunning(link))
    return 0;
  handover.listen();  // without it this app still runs; later launches start their own
  connect(&handover, &LinkHandover::launched, this, [this](const std::optional<QString>& handed) {
    if (handed)
      openLink(*handed);
    else
      bringToFront();
  });
  if (!showWindow())
    return 1;
  if (link)
    openLink(*link);
  exec();
  return 0;
}

std::optional<QString> CorvintaleApp::linkArgument(const QStringList& arguments)
{
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (!a.startsWith(QLatin1Char('-')))
      return a;
  }
  return std::nullopt;
}

void CorvintaleApp::openLink(const QString& link)
{
  // The listener asked for this session: it shows, also from the task bar.
  bringToFront();
  Session* s = session();
  if (s->state().kind != Session::State::idle)
    s->leave();
  Settings& settings = s->settings();
  // Assigned even when equal: the assignment stores the name.
  s->setName(settings.contains(kName) ? settings.string(kName) : s->name());
  // Any web page can open such a link, so it never switches the microphone on by
  // itself: it joins as a scanned code does.
  s->join(link, true);
}

void CorvintaleApp::bringToFront()
{
  if (!window_)
    return;
  window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
  // Not show(): on the desktop that is showNormal(), which would end full screen.
  window_->setVisible(true);
  window_->raise();
  window_->requestActivate();
}

bool CorvintaleApp::escapePressed()
{
  if (!isMac() || !isFullScreen())
    return false;
  toggleFullScreen();
  return true;
}

void CorvintaleApp::toggleFullScreen()
{
  if (!window_)
    return;
  if (isFullScreen())
    window_->showNormal();
  else
    window_->showFullScreen();
}

bool CorvintaleApp::isFullScreen() const
{
  return window_ && (window_->windowStates() & Qt::WindowFullScreen);
}

QSize CorvintaleApp::defaultScreensSize(const QSize& available, int menuBarHeight)
{
  return QSize(std::clamp(available.width() - kFrameAllowance, kMinimumWidth, kDefaultWidth),
               std::clamp(available.height() - kFrameAllowance - menuBarHeight, kMinimumHeight, kDefaultHeight));
}

int CorvintaleApp::menuBarHeight() const
{
  const auto* bar = window_ ? window_->property("menuBar").value<QQuickItem*>() : nullptr;
  return bar && bar->isVisible() ? qCeil(bar->height()) : 0;
}

void CorvintaleApp::setMinimumWindowSize()
{
  if (!isMac() || !window_)
    return;
  // The minimum is the screens' size: the menu bar comes on top of it.
  window_->setMinimumSize(QSize(kMinimumWidth, kMinimumHeight + menuBarHeight()));
}
