#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <optional>

// One app per desktop user: a launch that finds the app running hands it its link
// (the link a browser or file manager gave it as an argument) over a local socket
// and ends; the running app listens on that socket. A link is passed as the text
// it came as. The socket is reachable by its
// user only, and what arrives on it is outside input: one line of at most
// kMaxLinkBytes, nothing else.
class LinkHandover : public QObject {
  Q_OBJECT

public:
  // A link longer than this is no link: the connection is dropped unread.
  static constexpr qint64 kMaxLinkBytes = 64 * 1024;
  // How long a launch waits for the running app to take its link.
  static constexpr int kAnswerTimeoutMs = 3000;

  // The socket the app of this user listens on (in $XDG_RUNTIME_DIR when set).
  static QString standardName();

  explicit LinkHandover(QString name, QObject* parent = nullptr);
  ~LinkHandover() override;

  // True when a running app took the launch (and its link, if any).
  bool handToRunning(const std::optional<QString>& link) const;
  // Starts listening; a socket left behind by an app that ended is replaced.
  bool listen();
  bool listening() const { return server_.isListening(); }

signals:
  // Another launch reached this app, with its link or without one.
  void launched(const std::optional<QString>& link);

private:
  void accept();

  QString name_;
  QLocalServer server_;
};
