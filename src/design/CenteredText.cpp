/*
 * Lays a line out once and repaints it from the cached layout and size until its text or font
 * changes.
 */
#include "design/CenteredText.h"

#include <QPainter>

void CenteredText::draw(QPainter& p, const QFont& font, const QString& text, QPointF centre)
{
  // Without prepared_, a first draw of empty text in the default font would skip the layout.
  if (!prepared_ || text != line_.text() || font != font_) {
    prepared_ = true;
    font_ = font;
    line_.setTextFormat(Qt::PlainText);
    line_.setText(text);
    line_.prepare(QTransform(), font);
    size_ = line_.size();
  }
  p.setFont(font);
  p.drawStaticText(centre - QPointF(size_.width() / 2, size_.height() / 2), line_);
}
