// What Qt Quick's software renderer costs by itself to show a display like the
// level display, drawing nothing in it: a window of the app's default size holding
// one transparent image of the display's size, scaled as the listening screen
// scales it, changed 60 times a second as the display's live timeline changes its
// canvas. No sound, no network, no other item: the least a 60-frames-a-second
// display costs through this renderer, whatever it draws. bench_app measures it
// beside the app; it runs until it is ended.
#include "design/CanvasNode.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <array>
#include <cmath>

namespace {

// The default window and the display in it, as the listening screen lays them out.
constexpr QSize kWindow(1000, 706);
constexpr QSizeF kDisplay(258.4, 242.4);
constexpr double kDisplayScale = 1.2;
constexpr QPointF kDisplayAt(370.8, 156.3);
constexpr int kFrameMs = 17;

class BlankDisplay : public QQuickItem {
public:
  BlankDisplay()
  {
    setFlag(ItemHasContents);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
      // As the display does: a fresh transparent canvas, in turn, every frame.
      current_ = 1 - current_;
      QImage& canvas = canvases_[current_];
      const QSize pixels(int(std::ceil(width())), int(std::ceil(height())));
      if (canvas.size() != pixels)
        canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
      changed_ = true;
      update();
    });
    timer_.start();
  }

protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
  {
    return canvasNode(window(), old, canvases_[current_], changed_); // as the display shows its canvas
  }

private:
  std::array<QImage, 2> canvases_;
  int current_ = 0;
  bool changed_ = false;
  QTimer timer_;
};

} // namespace

int main(int argc, char** argv)
{
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQuickWindow window;
  window.setColor(QColor(6, 6, 8));
  window.resize(kWindow);
  BlankDisplay display;
  display.setParentItem(window.contentItem());
  display.setSize(kDisplay);
  display.setPosition(kDisplayAt);
  display.setScale(kDisplayScale);
  window.show();
  return app.exec();
}
