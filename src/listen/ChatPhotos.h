#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A photo picked for the chat goes to the studio as a copy named
// "Photo-<seconds since 1970>.<extension>" in the listener's temporary folder: the
// name says what it is, and the original stays out of the upload's way.
class ChatPhotos : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;

  // Copies `picked` and returns the copy's address, also when the copy could not
  // be written (sending then refuses it with a note on its line). A second photo
  // in the same second gets "-2", "-3", … so it never replaces one still queued.
  Q_INVOKABLE static QUrl copy(const QUrl& picked);

  // The extension of a picked file: its type's preferred one, "jpg" when the type
  // has none or is unknown.
  static QString extensionOf(const QString& path);
  // The copy's name at `seconds`, `n`th of that second (from 1).
  static QString nameAt(qint64 seconds, int n, const QString& extension);
};
