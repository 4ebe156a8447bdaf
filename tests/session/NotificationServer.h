#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service on the session bus (the private one scripts/test starts),
// on a connection of its own so that the app's calls travel through the bus
// daemon: it records the notifications this process asks it to show (other tests
// on the same bus may post too).
class NotificationServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  struct Shown {
    QString app, title, body;
    QVariantMap hints;
    quint32 replaces = 0;
    quint32 id = 0;  // what the server answered
  };

  explicit NotificationServer(QStringList capabilities)
      : capabilities_(std::move(capabilities)),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-server"))) {}
  ~NotificationServer() override {
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
  }

  bool start() {
    return bus_.isConnected() &&
           bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                               QDBusConnection::ExportAllSlots) &&
           bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }

  QList<Shown> shown;

public slots:
  QStringList GetCapabilities() { return capabilities_; }
  quint32 Notify(const QString& app, quint32 replaces, const QString& /*icon*/, const QString& title,
                 const QString& body, const QStringList& /*actions*/, const QVariantMap& hints, int /*timeout*/) {
    // As a real server: a replacement keeps the id it replaces.
    const quint32 id = replaces != 0 ? replaces : ++lastId_;
    if (message().service() == QDBusConnection::sessionBus().baseService())
      shown.append({app, title, body, hints, replaces, id});
    return id;
  }
  QString GetServerInformation(QString& vendor, QString& version, QString& spec) {
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    spec = QStringLiteral("1.2");
    return QStringLiteral("notification-server");
  }

private:
  QStringList capabilities_;
  QDBusConnection bus_;
  quint32 lastId_ = 0;
};
