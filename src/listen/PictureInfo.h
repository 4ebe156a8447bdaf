#pragma once

#include <QImage>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the views ask of a picture held in a QML value (a QImage inside a variant):
// whether there is one, and its width-to-height ratio.
class PictureInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;

  // A null image, or no image at all, is no picture.
  Q_INVOKABLE static bool present(const QVariant& picture) { return !picture.value<QImage>().isNull(); }
  // Width over height; 0 without a picture.
  Q_INVOKABLE static double aspect(const QVariant& picture) {
    const QImage image = picture.value<QImage>();
    return image.isNull() ? 0.0 : double(image.width()) / image.height();
  }
};
