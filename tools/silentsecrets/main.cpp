// A Secret Service that owns its bus name, takes every call and never answers: the
// store a locked keyring with its unlock prompt up, or a hung one, looks like to
// its clients. Runs on the session bus of its environment until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QTextStream>

namespace {

class Silent final : public QDBusVirtualObject {
public:
  // Taken and kept without a reply: the caller waits for its own timeout.
  bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
  QString introspect(const QString&) const override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  Silent silent;
  if (!bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
    QTextStream(stderr) << "silentsecrets: cannot take org.freedesktop.secrets on the session bus\n";
    return 1;
  }
  QTextStream(stdout) << "serving org.freedesktop.secrets" << Qt::endl;
  return app.exec();
}
