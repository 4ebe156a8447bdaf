#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one setting the listening screen reads itself, from the session's store.
class ListenSettings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;

  // Whether the studio offered pictures at the last "hello" (absent: false), so
  // room for them is kept before the next "hello" arrives.
  Q_INVOKABLE bool hadPics(QObject* session) const;
};
