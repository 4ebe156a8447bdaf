// The renderer the app asks Qt Quick for: the choice from the environment's settings
// and the OpenGL renderer string, and the probe that reads that string in a child.
#include "app/GraphicsChoice.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QuickRenderer)

class GraphicsChoiceTest : public QObject {
  Q_OBJECT

private slots:
  void choice_data()
  {
    QTest::addColumn<QString>("quickBackend");
    QTest::addColumn<QString>("rhiBackend");
    QTest::addColumn<std::optional<QString>>("glRenderer");
    QTest::addColumn<QuickRenderer>("expected");
    QTest::addColumn<bool>("probed");

    const auto none = std::optional<QString>();
    const auto llvmpipe = std::optional<QString>("llvmpipe (LLVM 15.0.6, 256 bits)");
    const auto gpu = std::optional<QString>("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)");
    QTest::newRow("llvmpipe") << "" << "" << llvmpipe << QuickRenderer::Software << true;
    QTest::newRow("softpipe") << "" << "" << std::optional<QString>("softpipe") << QuickRenderer::Software << true;
    QTest::newRow("swrast") << "" << "" << std::optional<QString>("Software Rasterizer (SWRAST)")
                            << QuickRenderer::Software << true;
    QTest::newRow("upper-case name") << "" << "" << std::optional<QString>("Gallium 0.4 on LLVMPIPE")
                                     << QuickRenderer::Software << true;
    QTest::newRow("no OpenGL") << "" << "" << none << QuickRenderer::Software << true;
    QTest::newRow("empty renderer string") << "" << "" << std::optional<QString>("") << QuickRenderer::Software
                                           << true;
    QTest::newRow("a GPU") << "" << "" << gpu << QuickRenderer::QtDefault << true;
    QTest::newRow("Intel GPU") << "" << "" << std::optional<QString>("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")
                               << QuickRenderer::QtDefault << true;
    QTest::newRow("Quick backend set, llvmpipe") << "software" << "" << llvmpipe << QuickRenderer::QtDefault << false;
    QTest::newRow("Quick backend rhi, llvmpipe") << "rhi" << "" << llvmpipe << QuickRenderer::QtDefault << false;
    QTest::newRow("RHI backend opengl, llvmpipe") << "" << "opengl" << llvmpipe << QuickRenderer::QtDefault << false;
    QTest::newRow("RHI backend vulkan, no OpenGL") << "" << "vulkan" << none << QuickRenderer::QtDefault << false;
    QTest::newRow("both set, GPU") << "software" << "opengl" << gpu << QuickRenderer::QtDefault << false;
  }

  // The environment's setting wins without a probe (which costs a process start);
  // otherwise a CPU rasteriser or no OpenGL gives the software renderer.
  void choice()
  {
    QFETCH(QString, quickBackend);
    QFETCH(QString, rhiBackend);
    QFETCH(std::optional<QString>, glRenderer);
    QFETCH(QuickRenderer, expected);
    QFETCH(bool, probed);
    bool ran = false;
    const QuickRenderer got = chooseQuickRenderer({quickBackend, rhiBackend}, [&] {
      ran = true;
      return glRenderer;
    });
    QCOMPARE(got, expected);
    QCOMPARE(ran, probed);
  }

  // The probe on the test display (Xvfb, Mesa's GLX) reads a renderer string.
  void probeReadsRenderer()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      QSKIP("needs an X display (scripts/test starts Xvfb)");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    char name[] = "corvintale";
    char* argv[] = {name, nullptr};
    const std::optional<QString> renderer = probeOpenGLRenderer(1, argv);
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY(renderer);
    QVERIFY(!renderer->trimmed().isEmpty());
  }

  // A platform that cannot start ends the child: no usable OpenGL, and the parent
  // goes on.
  void probeOfABrokenPlatform()
  {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "no-such-platform");
    char name[] = "corvintale";
    char* argv[] = {name, nullptr};
    const std::optional<QString> renderer = probeOpenGLRenderer(1, argv);
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY(!renderer);
  }
};

// No application object: the probe's child makes its own.
QTEST_APPLESS_MAIN(GraphicsChoiceTest)
#include "tst_graphics_choice.moc"
