// The one-colour symbols show under every renderer, Qt Quick's software renderer
// (which draws no shader effects) included: the talk chip's microphone, left of its
// words, in the words' colour; the pictures placeholder's mark in the line colour.
#include "design/Theme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
         std::abs(a.blue() - b.blue()) < 24;
}

// Pixels of `shot` within `area` (scene units) close to `color`.
int count(const QImage& shot, const QRectF& area, const QColor& color) {
  const QRect px = QRectF(area.topLeft() * shot.devicePixelRatio(), area.size() * shot.devicePixelRatio())
                       .toAlignedRect() & shot.rect();
  int n = 0;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) n += near(shot.pixelColor(x, y), color);
  return n;
}

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

class Symbols : public QObject {
  Q_OBJECT
  QQuickView view;
  QImage shot;

private slots:
  void initTestCase() {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setSource(QUrl::fromLocalFile(QStringLiteral(SCENE)));
    QVERIFY2(view.rootObject(), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    shot = view.grabWindow();
    QVERIFY(!shot.isNull());
  }

  void microphone() {
    auto* words = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("talkText"));
    auto* chip = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("talk"));
    QVERIFY(words && chip);
    const QRectF text = sceneRect(words), box = sceneRect(chip);
    const QRectF left(box.left(), text.top(), text.left() - box.left(), text.height());
    const QColor ink = words->property("color").value<QColor>();
    QVERIFY2(count(shot, left, ink) >= 6, qPrintable(QString::number(count(shot, left, ink))));
  }

  void mark() {
    auto* placeholder = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("placeholder"));
    QVERIFY(placeholder);
    QQuickItem* words = nullptr;
    for (auto* item : placeholder->findChildren<QQuickItem*>())
      if (item->property("text").toString().startsWith(QLatin1String("The studio's"))) words = item;
    QVERIFY(words);
    // Above the words: the mark alone.
    QRectF above = sceneRect(placeholder);
    above.setBottom(sceneRect(words).top());
    const int marked = count(shot, above, Theme::line());
    QVERIFY2(marked >= 300, qPrintable(QString::number(marked)));
  }
};

QTEST_MAIN(Symbols)
#include "tst_symbols.moc"
