#include "design/CanvasNode.h"

#include <QQuickWindow>
#include <QSGImageNode>

QSGNode* canvasNode(QQuickWindow* window, QSGNode* old, const QImage& canvas, bool& changed)
{
  if (canvas.isNull() || !window) {
    delete old;
    return nullptr;
  }
  auto* node = static_cast<QSGImageNode*>(old);
  if (!node) {
    node = window->createImageNode();
    node->setOwnsTexture(true);
    // The canvas is drawn at the device's pixel size: nothing to filter. Smoothing
    // would also send the software renderer, at a fractional position, down the
    // raster engine's transformed path, which spreads each frame over a thread pool.
    node->setFiltering(QSGTexture::Nearest);
  }
  if (changed || !node->texture()) {
    node->setTexture(window->createTextureFromImage(canvas)); // the old one is deleted
    changed = false;
  }
  node->setRect(QRectF(0, 0, canvas.width() / canvas.devicePixelRatio(), canvas.height() / canvas.devicePixelRatio()));
  return node;
}
