#pragma once

#include "ChatLines.h"
#include "session/SessionFixture.h"

#include <QObject>
#include <QVariant>

// A real Session for the chat views, with the lines a test needs put straight
// into its list (as the session's own handlers leave them).
class ChatDriver : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* session READ session NOTIFY sessionChanged)

public:
  explicit ChatDriver(QObject* parent = nullptr) : QObject(parent) { fresh(); }
  QObject* session() const { return session_.get(); }

  Q_INVOKABLE void fresh() {
    auto fixture = std::make_unique<SessionFixture>();
    auto next = fixture->make();
    next->setName(QStringLiteral("Me"));
    std::swap(next, session_);
    std::swap(fixture, fixture_);
    emit sessionChanged();
  }
  // A text line; a file line when `file` is given; an upload's line when `note` is.
  Q_INVOKABLE void addLine(const QString& who, const QString& text, bool mine, const QString& file = {},
                           const QVariant& progress = {}, const QVariant& note = {}, qint64 size = 0) {
    Session::Msg m;
    m.who = who;
    m.text = text;
    m.mine = mine;
    if (!file.isEmpty()) m.file = QUrl(file);
    if (progress.isValid()) m.progress = progress.toDouble();
    if (note.isValid()) m.note = note.toString();
    m.size = size;
    append(m);
  }
  // `n` text lines from the studio, put in at once.
  Q_INVOKABLE void fill(int n) {
    QList<Session::Msg> lines = session_->messages();
    for (int i = 0; i < n; ++i) {
      Session::Msg m;
      m.who = QStringLiteral("Studio");
      m.text = QStringLiteral("line %1").arg(i);
      lines.append(m);
    }
    session_->setMessages(lines);
  }
  Q_INVOKABLE int messagesCap() const { return int(Session::kMessagesCap); }
  // Changes the newest line's upload progress (none when undefined) and note.
  Q_INVOKABLE void setProgress(const QVariant& progress, const QString& note) {
    QList<Session::Msg> lines = session_->messages();
    Session::Msg& m = lines.last();
    m.progress = progress.isValid() ? std::optional<double>(progress.toDouble()) : std::nullopt;
    m.note = note;
    session_->setMessages(lines);
  }
  Q_INVOKABLE void addSample() { session_->setMessages(sampleChat(QUrl(QStringLiteral("http://127.0.0.1:9/s/X/")))); }
  Q_INVOKABLE void handle(const QString& text) { session_->handle(text); }
  Q_INVOKABLE double lastTypingSent() const { return session_->lastTypingSent; }

signals:
  void sessionChanged();

private:
  void append(const Session::Msg& m) {
    QList<Session::Msg> lines = session_->messages();
    lines.append(m);
    session_->setMessages(lines);
  }
  std::unique_ptr<SessionFixture> fixture_;
  std::unique_ptr<Session> session_;
};
