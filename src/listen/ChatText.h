#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The texts of the chat views: a line with its web addresses linked, and a file's
// size the way file sizes are written (decimal units).
class ChatText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

public:
  using QObject::QObject;

  // Rich text: the line escaped, its http and https addresses underlined links.
  Q_INVOKABLE static QString linkified(const QString& line);
  // The line's web addresses, each {start, length, text, url}, for a screen reader.
  Q_INVOKABLE static QVariantList links(const QString& line);
  // Plain text as rich text.
  Q_INVOKABLE static QString escaped(const QString& text);
  // "Zero KB", "1 byte", "999 bytes", "2 KB", "1.5 MB", "1.25 GB": whole
  // kilobytes, one decimal of megabytes, two of larger units, trailing zeros dropped.
  Q_INVOKABLE static QString byteCount(qint64 bytes);
};
