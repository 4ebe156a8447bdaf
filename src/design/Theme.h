#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours of the views outside the kit, and the text-size rule they all use.
class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor background READ background CONSTANT)
  Q_PROPERTY(QColor panel READ panel CONSTANT)
  Q_PROPERTY(QColor line READ line CONSTANT)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor highlight READ highlight CONSTANT)
  Q_PROPERTY(QColor text READ text CONSTANT)
  Q_PROPERTY(QColor white READ white CONSTANT)
  Q_PROPERTY(QColor secondary READ secondary CONSTANT)
  Q_PROPERTY(QColor soft READ soft CONSTANT)
  Q_PROPERTY(QColor muted READ muted CONSTANT)
  Q_PROPERTY(QColor surface READ surface CONSTANT)

public:
  using QObject::QObject;

  static QColor background();
  static QColor panel();
  static QColor line();
  static QColor accent();
  static QColor highlight();
  static QColor text();
  static QColor white();
  static QColor secondary();
  static QColor soft();
  static QColor muted();
  static QColor surface();

  // QML's door to scaledPointSize (design/ScaledPointSize.h), in the app's points
  // (a point is one device-independent pixel).
  Q_INVOKABLE double scaledPointSize(double base) const;
  // The same as a value for `font.pointSize` (`font.pixelSize` takes whole pixels only):
  // Qt Quick reads font points at 72 to 96 of our points.
  Q_INVOKABLE double scaledFontPoints(double base) const;
};
