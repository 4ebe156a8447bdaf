#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QUrl>

// A one-colour SVG symbol drawn in `color`, filling the item (size it in the
// symbol's own proportions). It paints itself, so it shows under every renderer:
// a shader effect's tint draws nothing at all under Qt Quick's software renderer.
class TintedIcon : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
  explicit TintedIcon(QQuickItem* parent = nullptr);

  QUrl source() const { return source_; }
  void setSource(const QUrl& source);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

signals:
  void sourceChanged();
  void colorChanged();

private:
  QUrl source_;
  QColor color_ = Qt::white;
  QSvgRenderer svg_;
};
