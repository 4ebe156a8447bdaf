#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <optional>

// The session model's value types. Session re-exports them under its own name
// (Session::State, Session::Gate, …); they live here so the list models and the
// wire code can use them without the whole model.

// A key for a line or a bubble, unique within the app's run. Made from the
// seeded generator, not the system's: a flood of lines makes one each, and the
// system's source costs microseconds a call.
QUuid freshKey();

// The connection state; `error` carries the sentence the join screen shows.
struct SessionState {
  enum Kind { error, idle, finding, offline, connecting, live };
  Kind kind = idle;
  QString sentence;  // only for error

  static SessionState failed(const QString& sentence) { return {error, sentence}; }
  // Two error states are equal when their sentences are.
  bool operator==(const SessionState& o) const {
    return kind == o.kind && (kind != error || sentence == o.sentence);
  }
};

// The admission gate while connected; held as an optional (none = admitted).
struct SessionGate {
  enum Kind { password, waiting, turnedAway, full };
  Kind kind = waiting;
  bool wrong = false;  // only for password

  // `password` compares its wrong flag; the others have none.
  bool operator==(const SessionGate& o) const {
    return kind == o.kind && (kind != password || wrong == o.wrong);
  }
};

// Which picture the full-screen viewer shows.
struct PicID {
  enum Kind { peer, screen, cam, me };
  Kind kind = screen;
  quint32 peerId = 0;  // only for peer

  // "s", "c", "m", or "p" followed by the peer number.
  QString id() const;
  static std::optional<PicID> fromId(const QString& id);
  bool operator==(const PicID& o) const { return id() == o.id(); }
};

// One chat line. `progress` and `note` change in place while an own file is sent.
struct SessionMsg {
  QUuid id = freshKey();
  QString who;
  QString text;
  bool mine = false;
  std::optional<QUrl> file;  // a file received from the studio
  qint64 size = 0;           // bytes
  std::optional<double> progress;
  std::optional<QString> note;

  enum Role { IdRole = Qt::UserRole + 1, WhoRole, TextRole, MineRole, FileRole, SizeRole, ProgressRole, NoteRole };
  QUuid key() const { return id; }
  static QHash<int, QByteArray> roleNames();
  QVariant role(int role) const;
};

// Another listener's camera tile.
struct SessionPeer {
  quint32 id = 0;
  QString name;
  QImage image;  // the last picture
  double at = 0;  // when it arrived, seconds since 1970
  quint64 serial = 0;  // the session's update order: the least recently updated goes first

  enum Role { IdRole = Qt::UserRole + 1, NameRole, ImageRole, AtRole };
  quint32 key() const { return id; }
  static QHash<int, QByteArray> roleNames();
  QVariant role(int role) const;
};

// One floating reaction.
struct SessionFloat {
  QUuid id = freshKey();
  QString e;     // the emoji
  QString name;  // who sent it
  double x = 0.5;  // horizontal position, a fraction 0.15–0.85 of the width

  enum Role { IdRole = Qt::UserRole + 1, ERole, NameRole, XRole };
  QUuid key() const { return id; }
  static QHash<int, QByteArray> roleNames();
  QVariant role(int role) const;
};
