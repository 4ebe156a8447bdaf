#include "design/TintedIcon.h"

#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>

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
  if (!svg_.isValid())
    return;
  // The item's image starts transparent: the symbol's coverage, then the colour
  // through it.
  painter->setRenderHint(QPainter::Antialiasing);
  svg_.render(painter, boundingRect());
  painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter->fillRect(boundingRect(), color_);
}
