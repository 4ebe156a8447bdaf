#include "design/TintedIcon.h"

#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>
#include <QQuickWindow>
#include <cmath>

TintedIcon::TintedIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void TintedIcon::setSource(const QUrl& source)
{
  if (source == source_)
    return;
  source_ = source;
  // A relative address is the QML file's own, as for an Image.
  const QQmlContext* context = qmlContext(this);
  const QUrl resolved = context ? context->resolvedUrl(source) : source;
  if (!svg_.load(QQmlFile::urlToLocalFileOrQrc(resolved)))
    qWarning() << "TintedIcon: cannot read" << source;
  emit sourceChanged();
  update();
}

void TintedIcon::setColor(const QColor& color)
{
  if (color == color_)
    return;
  color_ = color;
  emit colorChanged();
  update();
}

void TintedIcon::paint(QPainter* painter)
{
  if (!svg_.isValid() || width() <= 0 || height() <= 0)
    return;
  // The symbol's coverage at the device's pixel size, then the colour through it.
  const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  QImage symbol(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)), QImage::Format_ARGB32_Premultiplied);
  symbol.fill(Qt::transparent);
  {
    QPainter p(&symbol);
    p.setRenderHint(QPainter::Antialiasing);
    svg_.render(&p, QRectF(symbol.rect()));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(symbol.rect(), color_);
  }
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), symbol);
}
