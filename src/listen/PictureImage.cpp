#include "listen/PictureImage.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <cmath>
#include <memory>

namespace {

// Points per rounded corner: smooth at the radii the views use (up to 16).
constexpr int kCornerSegments = 8;
constexpr int kOutline = 4 * (kCornerSegments + 1);  // points around a rounded rectangle

// The picture's texture, kept while the picture (its cache key) stays the same.
struct PictureTexture {
  std::unique_ptr<QSGTexture> texture;
  qint64 key = 0;

  void update(QQuickWindow* window, const QImage& image) {
    if (texture && key == image.cacheKey()) return;
    const auto options = image.hasAlphaChannel() ? QQuickWindow::TextureHasAlphaChannel
                                                 : QQuickWindow::CreateTextureOptions();
    texture.reset(window->createTextureFromImage(image, options));
    texture->setFiltering(QSGTexture::Linear);
    key = image.cacheKey();
  }
};

// With OpenGL (and the other hardware back ends): a rounded polygon carrying the
// texture, so the corners are clipped without an offscreen layer.
class RoundedPictureNode final : public QSGGeometryNode {
public:
  RoundedPictureNode()
      : geometry_(QSGGeometry::defaultAttributes_TexturedPoint2D(), 3 * kOutline) {
    // Triangles from the centre to each edge of the outline (the scene graph's
    // back ends draw no triangle fans).
    geometry_.setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(&geometry_);
    setMaterial(&material_);
    setOpaqueMaterial(&opaque_);
  }

  PictureTexture texture;

  // `shape`: the clipped outline; `drawn`: where the whole picture lies.
  void set(const QRectF& shape, const QRectF& drawn, qreal radius) {
    material_.setTexture(texture.texture.get());
    opaque_.setTexture(texture.texture.get());
    for (QSGOpaqueTextureMaterial* m : {static_cast<QSGOpaqueTextureMaterial*>(&material_), &opaque_})
      m->setFiltering(QSGTexture::Linear);
    const QRectF sub = texture.texture->normalizedTextureSubRect();
    const qreal r = std::max<qreal>(0, std::min({radius, shape.width() / 2, shape.height() / 2}));
    auto* v = geometry_.vertexDataAsTexturedPoint2D();
    auto put = [&](int i, QPointF p) {
      const qreal u = (p.x() - drawn.left()) / drawn.width();
      const qreal t = (p.y() - drawn.top()) / drawn.height();
      v[i].set(float(p.x()), float(p.y()), float(sub.left() + u * sub.width()), float(sub.top() + t * sub.height()));
    };
    // Corners clockwise from the top-right, each a quarter circle.
    const QPointF centres[4] = {{shape.right() - r, shape.top() + r},
                                {shape.right() - r, shape.bottom() - r},
                                {shape.left() + r, shape.bottom() - r},
                                {shape.left() + r, shape.top() + r}};
    QPointF outline[kOutline];
    int n = 0;
    for (int c = 0; c < 4; ++c)
      for (int step = 0; step <= kCornerSegments; ++step) {
        const qreal a = M_PI / 2 * (c - 1 + qreal(step) / kCornerSegments);
        outline[n++] = centres[c] + QPointF(r * std::cos(a), r * std::sin(a));
      }
    for (int i = 0; i < kOutline; ++i) {
      put(3 * i, shape.center());
      put(3 * i + 1, outline[i]);
      put(3 * i + 2, outline[(i + 1) % kOutline]);
    }
    markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
  }

private:
  QSGGeometry geometry_;
  QSGTextureMaterial material_;
  QSGOpaqueTextureMaterial opaque_;
};

// The software renderer draws no custom geometry: an image node, square corners.
class SoftwarePictureNode final : public QSGNode {
public:
  explicit SoftwarePictureNode(QQuickWindow* window) : image_(window->createImageNode()) {
    image_->setOwnsTexture(false);
    image_->setFiltering(QSGTexture::Linear);
    appendChildNode(image_);  // owned by this node
  }

  PictureTexture texture;

  void set(const QRectF& shape, const QRectF& drawn, const QSize& pixels) {
    image_->setTexture(texture.texture.get());
    image_->setRect(shape);
    const qreal sx = pixels.width() / drawn.width();
    const qreal sy = pixels.height() / drawn.height();
    image_->setSourceRect(QRectF((shape.left() - drawn.left()) * sx, (shape.top() - drawn.top()) * sy,
                                 shape.width() * sx, shape.height() * sy));
  }

private:
  QSGImageNode* image_;
};

bool softwareScene(QQuickWindow* window) {
  return window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

PictureImage::PictureImage(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void PictureImage::setImage(const QImage& v) {
  if (v.cacheKey() == image_.cacheKey()) return;
  const QSize last = image_.size();
  image_ = v;
  if (image_.size() != last) {
    setImplicitSize(image_.width(), image_.height());
    place();
  }
  update();
  emit imageChanged();
}

void PictureImage::setFill(bool v) {
  if (v == fill_) return;
  fill_ = v;
  place();
  update();
  emit fillChanged();
}

void PictureImage::setRadius(qreal v) {
  if (v == radius_) return;
  radius_ = v;
  update();
  emit radiusChanged();
}

QRectF PictureImage::placed(const QSizeF& picture, const QRectF& bounds, bool fill) {
  if (picture.isEmpty() || bounds.isEmpty()) return {};
  const qreal sx = bounds.width() / picture.width();
  const qreal sy = bounds.height() / picture.height();
  const qreal s = fill ? std::max(sx, sy) : std::min(sx, sy);
  const QSizeF size = picture * s;
  return {bounds.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

void PictureImage::geometryChange(const QRectF& next, const QRectF& last) {
  QQuickItem::geometryChange(next, last);
  if (next.size() != last.size()) {
    place();
    update();
  }
}

void PictureImage::place() {
  const QRectF drawn = placed(image_.size(), boundingRect(), fill_);
  const QSizeF painted = fill_ ? drawn.intersected(boundingRect()).size() : drawn.size();
  if (painted == painted_) return;
  painted_ = painted;
  emit paintedSizeChanged();
}

QSGNode* PictureImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  const QRectF drawn = placed(image_.size(), boundingRect(), fill_);
  if (drawn.isEmpty()) {
    delete old;
    return nullptr;
  }
  const QRectF shape = fill_ ? drawn.intersected(boundingRect()) : drawn;
  // A window keeps its renderer, so `old` is always of the kind made here.
  if (softwareScene(window())) {
    auto* node = old ? static_cast<SoftwarePictureNode*>(old) : new SoftwarePictureNode(window());
    node->texture.update(window(), image_);
    node->set(shape, drawn, image_.size());
    return node;
  }
  auto* node = static_cast<RoundedPictureNode*>(old);
  if (!node) node = new RoundedPictureNode;
  node->texture.update(window(), image_);
  node->set(shape, drawn, radius_);
  return node;
}
