#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The kit's own seven colours, the one source of every colour value in the app
// (Theme copies five of them). Each is made on first read and kept for the process.
class V2Palette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor background READ background CONSTANT)
  Q_PROPERTY(QColor panel READ panel CONSTANT)
  Q_PROPERTY(QColor line READ line CONSTANT)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor highlight READ highlight CONSTANT)
  Q_PROPERTY(QColor alert READ alert CONSTANT)
  Q_PROPERTY(QColor ink READ ink CONSTANT)

public:
  using QObject::QObject;

  static QColor background(); // window background
  static QColor panel();      // chip base, the level display's status pill
  static QColor line();       // hairlines
  static QColor accent();     // lit glows and outlines, meter fill, petals
  static QColor highlight();  // text and icons of lit items, icon and clock glows
  static QColor alert();      // decibel read-out at or above -0.1 dB
  static QColor ink();        // dark text and icons on accent or lit surfaces
};
