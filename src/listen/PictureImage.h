#pragma once

#include <QImage>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Draws one of the session's pictures (a QImage of the model) in the scene graph,
// fitted into the item or filling it, clipped to rounded corners. The image is
// handed over by reference (QImage shares its pixels), so a new frame costs no copy
// on the main thread; the scene graph uploads it once per frame, and only when the
// picture itself changed (its cache key), not on a resize.
class PictureImage : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // A QImage; anything else (undefined, null) shows nothing.
  Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
  // Aspect fill (cropped to the item) instead of aspect fit.
  Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
  // The size the picture is drawn at inside the item; 0 × 0 without a picture.
  Q_PROPERTY(qreal paintedWidth READ paintedWidth NOTIFY paintedSizeChanged)
  Q_PROPERTY(qreal paintedHeight READ paintedHeight NOTIFY paintedSizeChanged)

public:
  explicit PictureImage(QQuickItem* parent = nullptr);

  QImage image() const { return image_; }
  void setImage(const QImage& v);
  QVariant imageValue() const { return image_; }
  void setImageValue(const QVariant& v) { setImage(v.value<QImage>()); }
  bool fill() const { return fill_; }
  void setFill(bool v);
  qreal radius() const { return radius_; }
  void setRadius(qreal v);
  qreal paintedWidth() const { return painted_.width(); }
  qreal paintedHeight() const { return painted_.height(); }

  // Where a picture of `picture` pixels is drawn in `bounds`: fitted inside, or
  // covering it (then larger than `bounds`, centred on it).
  static QRectF placed(const QSizeF& picture, const QRectF& bounds, bool fill);

signals:
  void imageChanged();
  void fillChanged();
  void radiusChanged();
  void paintedSizeChanged();

protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
  void geometryChange(const QRectF& next, const QRectF& last) override;

private:
  void place();

  QImage image_;
  bool fill_ = false;
  qreal radius_ = 0;
  QSizeF painted_;
};
