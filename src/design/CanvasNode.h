#pragma once

#include <QImage>
#include <QSGNode>

class QQuickWindow;

// The scene graph node that shows an item's canvas, an image drawn on the main
// thread at the device's pixel size. Call from updatePaintNode with the node it
// was given; `changed` (the canvas was drawn since the last call) is cleared once
// the canvas is taken. No canvas: no node.
QSGNode* canvasNode(QQuickWindow* window, QSGNode* old, const QImage& canvas, bool& changed);
