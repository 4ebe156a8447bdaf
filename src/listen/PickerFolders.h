#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Where the chat's dialogs open: the listener's own folders, never the folder the
// process happened to start in (Qt's dialogs start there when given none, or one
// that does not exist).
class PickerFolders : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;

  // The file picker's: the home folder.
  Q_INVOKABLE static QUrl home();
  // The photo picker's: the Pictures folder, or the home folder when there is none.
  Q_INVOKABLE static QUrl pictures();
  // The save dialog's: the Downloads folder.
  Q_INVOKABLE static QUrl downloads();
};
