/*
 * Decides, before the application exists, whether Qt Quick draws with its software renderer.
 * chooseQuickRenderer calls the probe only when neither environment setting has a value. The probe
 * forks: the child opens an OpenGL context on an offscreen surface and writes the renderer string
 * into a pipe, while the parent reads the pipe to its end and reaps the child. A failure on either
 * side comes back as no renderer, which selects software.
 */
#include "app/GraphicsChoice.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <array>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A probe that takes longer than this (a stuck driver or display) counts as no OpenGL.
constexpr int kProbeTimeoutMs = 5000;
constexpr std::size_t kMaxRendererText = 512;

// What the child prints: the renderer string, nothing when OpenGL does not work.
QByteArray childRenderer(int argc, char** argv)
{
  QGuiApplication app(argc, argv);
  QOpenGLContext context;
  if (!context.create())
    return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  // glGetString answers only for a current context, so a context that cannot be made current
  // counts as no OpenGL.
  if (!surface.isValid() || !context.makeCurrent(&surface))
    return {};
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  return text ? QByteArray(text).left(kMaxRendererText) : QByteArray();
}

} // namespace

GraphicsSettings GraphicsSettings::fromEnvironment()
{
  return {qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND")};
}

bool isSoftwareRasteriser(const QString& glRenderer)
{
  static const std::array<QString, 3> kCpuRasterisers{QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                                      QStringLiteral("swrast")};
  // The name may stand anywhere in the string, in any case: "llvmpipe (LLVM, 256 bits)" matches
  // the first entry.
  for (const QString& name : kCpuRasterisers)
    if (glRenderer.contains(name, Qt::CaseInsensitive))
      return true;
  return false;
}

QuickRenderer chooseQuickRenderer(const GraphicsSettings& settings, const RendererProbe& probe)
{
  if (!settings.quickBackend.isEmpty() || !settings.rhiBackend.isEmpty())
    return QuickRenderer::QtDefault;
  const std::optional<QString> renderer = probe();
  if (!renderer || renderer->isEmpty() || isSoftwareRasteriser(*renderer))
    return QuickRenderer::Software;
  return QuickRenderer::QtDefault;
}

std::optional<QString> probeOpenGLRenderer(int argc, char** argv)
{
  int fds[2];
  if (pipe(fds) != 0)
    return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    const rlimit noCore{0, 0}; // a driver that crashes leaves no core file behind
    setrlimit(RLIMIT_CORE, &noCore);
    for (int fatal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) // no crash handler of the parent's
      signal(fatal, SIG_DFL);
    qInstallMessageHandler(nullptr); // nor its message handler: Qt's own prints and ends
    const QByteArray text = childRenderer(argc, argv);
    // At most 512 bytes go into an empty pipe, so one write takes them without waiting for the
    // parent.
    const ssize_t written = write(fds[1], text.constData(), std::size_t(text.size()));
    _exit(written == text.size() ? 0 : 1); // no destructors, no exit handlers of the parent's
  }
  // While the parent held its own copy of the write end, read would never report the end of the
  // pipe.
  close(fds[1]);
  QByteArray text;
  bool finished = false;
  pollfd in{fds[0], POLLIN, 0};
  char buffer[kMaxRendererText];
  while (poll(&in, 1, kProbeTimeoutMs) > 0) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    // Zero bytes mean the write end is closed, the only way to finish; an error, a timeout or too
    // much text leaves finished false, and the child is killed below.
    if (n <= 0) {
      finished = n == 0;
      break;
    }
    text.append(buffer, n);
    if (std::size_t(text.size()) > kMaxRendererText)
      break;
  }
  close(fds[0]);
  if (!finished)
    kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that crashes closes the pipe too, so reaching its end is not enough: the exit code
  // must be 0 and the text not empty.
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.isEmpty())
    return std::nullopt;
  return QString::fromUtf8(text);
}

void chooseGraphics(int argc, char** argv)
{
  const QuickRenderer renderer = chooseQuickRenderer(GraphicsSettings::fromEnvironment(),
                                                     [&] { return probeOpenGLRenderer(argc, argv); });
  if (renderer == QuickRenderer::Software)
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
