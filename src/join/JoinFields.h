#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Session;

// The join screen's two text fields, bound to the settings "lastLink" and "name":
// every read asks the store and every edit is written through at once, so the
// settings always hold what the fields show. The session writes "lastLink" (the
// normalised join text) and "name" itself; the fields re-read after each of its
// state and name changes, once the change is complete.
class JoinFields : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY sessionChanged)
  Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
  Q_PROPERTY(QString myName READ myName WRITE setMyName NOTIFY myNameChanged)
  // The link holds nothing but spaces and tabs (line breaks count as text).
  Q_PROPERTY(bool linkBlank READ linkBlank NOTIFY linkChanged)

public:
  using QObject::QObject;

  QObject* sessionObject() const;
  void setSession(QObject* session);
  QString link() const;
  void setLink(const QString& link);
  QString myName() const;
  void setMyName(const QString& name);
  bool linkBlank() const;

  // The alias hosts in the link become the hosts they stand for (listen host
  // first, then relay host), written back to "lastLink".
  Q_INVOKABLE void rewriteAliasHosts();

  // Spaces and tabs only, the test of the join button.
  static bool blank(const QString& text);

signals:
  void sessionChanged();
  void linkChanged();
  void myNameChanged();

private:
  QPointer<Session> session_;
  QMetaObject::Connection stateConnection_, nameConnection_;
};
