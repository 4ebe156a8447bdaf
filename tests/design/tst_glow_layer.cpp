// A glow keeps its coloured image between draws of the same mask in the same colour
// (the level display's meters and clock draw theirs on every frame): a new mask or
// another colour must always show as a new layer would draw it.
#include "design/GlowLayer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr double kRadius = 4;
const QRectF kArea(8, 8, 48, 48);

QImage canvas() {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void makeMask(GlowLayer& glow, const QRectF& shape) {
  QPainter& mask = glow.begin(kArea, kRadius, 1);
  mask.drawEllipse(shape);
  glow.blur(kRadius);
}

QImage drawn(GlowLayer& glow, const QColor& color) {
  QImage image = canvas();
  QPainter p(&image);
  glow.draw(p, color);
  return image;
}

}  // namespace

class GlowLayerTest : public QObject {
  Q_OBJECT
private slots:
  void drawAgain_data() {
    QTest::addColumn<QRectF>("shape");  // the second draw's mask; empty: the first one kept
    QTest::addColumn<QColor>("color");
    QTest::newRow("same mask, same colour") << QRectF() << QColor(40, 120, 255);
    QTest::newRow("same mask, another colour") << QRectF() << QColor(255, 60, 30, 200);
    QTest::newRow("another mask, same colour") << QRectF(30, 30, 20, 10) << QColor(40, 120, 255);
  }
  void drawAgain() {
    QFETCH(QRectF, shape);
    QFETCH(QColor, color);
    const QRectF first(12, 12, 24, 24);
    GlowLayer kept;
    makeMask(kept, first);
    drawn(kept, QColor(40, 120, 255));
    if (!shape.isEmpty()) makeMask(kept, shape);
    const QImage again = drawn(kept, color);

    GlowLayer fresh;
    makeMask(fresh, shape.isEmpty() ? first : shape);
    QCOMPARE(again, drawn(fresh, color));
  }
};

QTEST_MAIN(GlowLayerTest)
#include "tst_glow_layer.moc"
