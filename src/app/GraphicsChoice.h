#pragma once

#include <QString>
#include <functional>
#include <optional>

// Which renderer Qt Quick draws the window with. Where OpenGL is a rasteriser on the
// CPU (Mesa's llvmpipe, softpipe, swrast: virtual machines, remote desktops, no
// GPU), Qt's default redraws the whole window on every frame through it, which costs
// a core or two; Qt Quick's software renderer redraws only what changed.
enum class QuickRenderer {
  QtDefault, // Qt's own choice: the environment's setting, else its hardware API
  Software,
};

// The environment's own settings, which always win over the probe.
struct GraphicsSettings {
  QString quickBackend; // QT_QUICK_BACKEND
  QString rhiBackend;   // QSG_RHI_BACKEND
  static GraphicsSettings fromEnvironment();
};

// The renderer string of the OpenGL the window would get, or none when there is no
// usable OpenGL at all.
using RendererProbe = std::function<std::optional<QString>()>;

// True for the renderer strings of Mesa's CPU rasterisers.
bool isSoftwareRasteriser(const QString& glRenderer);

// The choice: the environment's setting when it has one (the probe is not run);
// otherwise software when OpenGL is missing or runs on the CPU.
QuickRenderer chooseQuickRenderer(const GraphicsSettings& settings, const RendererProbe& probe);

// The OpenGL renderer string, asked in a child process: the parent never loads
// the OpenGL driver (llvmpipe alone brings tens of megabytes), and a driver that
// crashes or hangs takes only the child with it. Call before any thread or
// QGuiApplication exists.
std::optional<QString> probeOpenGLRenderer(int argc, char** argv);

// Chooses and applies the renderer; call first in main, before the application.
void chooseGraphics(int argc, char** argv);
