#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML's view of the process-wide desktop/phone switch (platform/Form.h).
class FormInfo : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Form)
  QML_SINGLETON
  Q_PROPERTY(bool isMac READ isMac CONSTANT)

public:
  using QObject::QObject;
  bool isMac() const;
};
