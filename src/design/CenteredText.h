#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

class QPainter;

// A line of text drawn centred on a point, laid out again only when its text or
// font changes: laying a line out (shaping) costs several times more than drawing
// it, and the level display draws the same few lines 60 times a second.
class CenteredText {
public:
  void draw(QPainter& p, const QFont& font, const QString& text, QPointF centre);

private:
  QStaticText line_;
  QFont font_;
  QSizeF size_;
  bool prepared_ = false;
};
