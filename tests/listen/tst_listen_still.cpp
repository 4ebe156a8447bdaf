// A live listening screen where nothing changes redraws nothing but the level
// display: no animation runs, and no timer ticks more often than once a second (the
// session clock's tick, a picture's staleness check). In each form's layouts.
#include "ListenDriver.h"

#include "platform/Form.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvintale_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Corvintale_ListenPlugin)

namespace {

constexpr int kSlowestTickMs = 1000; // texts change once a second at most

bool isA(const QObject* o, const char* className)
{
  for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
    if (qstrcmp(m->className(), className) == 0)
      return true;
  return false;
}

QString described(const QObject* o)
{
  QString path;
  for (; o; o = o->parent())
    path.prepend(QStringLiteral("/%1(%2)").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName()));
  return path;
}

} // namespace

class ListenStill : public QObject {
  Q_OBJECT
private slots:
  void nothingMoves_data()
  {
    QTest::addColumn<QSize>("size");
    if (isMac()) {
      QTest::newRow("wide") << QSize(1000, 680);
    } else {
      QTest::newRow("portrait") << QSize(390, 844);
      QTest::newRow("landscape") << QSize(844, 390);
      QTest::newRow("wide") << QSize(820, 1180);
    }
  }

  void nothingMoves()
  {
    QFETCH(QSize, size);
    ListenDriver driver;
    Session& s = *driver.real();
    playLive(s);

    QQuickView view;
    QVERIFY2(loadListenView(view, s), "the screen loads");
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(1500); // the layout settles; every transition of its start ends

    QStringList moving;
    for (QObject* o : view.rootObject()->findChildren<QObject*>()) {
      if (isA(o, "QQuickAbstractAnimation") && o->property("running").toBool())
        moving << QStringLiteral("animation ") + described(o);
      if (isA(o, "QQmlTimer") && o->property("running").toBool() && o->property("repeat").toBool()
          && o->property("interval").toInt() < kSlowestTickMs)
        moving << QStringLiteral("timer every %1 ms ").arg(o->property("interval").toInt()) + described(o);
    }
    QVERIFY2(moving.isEmpty(), qPrintable(moving.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(ListenStill)
#include "tst_listen_still.moc"
