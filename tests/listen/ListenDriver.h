#pragma once

#include "platform/ReadSecret.h"
#include "session/SessionFixture.h"

#include "platform/Clock.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QVariant>

// Puts a real Session into the states a test needs: the values that only the
// session's own message handling writes, on a session with its own settings file.
class ListenDriver : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* session READ session NOTIFY sessionChanged)

public:
  explicit ListenDriver(QObject* parent = nullptr) : QObject(parent) { fresh(); }

  QObject* session() const { return session_.get(); }
  Session* real() const { return session_.get(); }

  // A new session over new settings; `stored` is written before it starts.
  Q_INVOKABLE void fresh(const QVariantMap& stored = {}) {
    auto fixture = std::make_unique<SessionFixture>();
    Settings settings = fixture->stored();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      if (it->typeId() == QMetaType::Bool)
        settings.setBool(it.key(), it->toBool());
      else
        settings.setString(it.key(), it->toString());
    }
    auto next = fixture->make();
    std::swap(next, session_);
    std::swap(fixture, fixture_);
    emit sessionChanged();
  }

  // kind: a Session::StateKind; sentence only for an error.
  Q_INVOKABLE void setState(int kind, const QString& sentence = {}) {
    session_->setState(SessionState{SessionState::Kind(kind), sentence});
  }
  // kind: "password", "waiting", "turnedAway", "full", or "" for none.
  Q_INVOKABLE void setGate(const QString& kind, bool wrong = false) {
    static const QStringList kinds{"password", "waiting", "turnedAway", "full"};
    const int k = kinds.indexOf(kind);
    session_->setGate(k < 0 ? std::nullopt : std::optional<SessionGate>({SessionGate::Kind(k), wrong}));
  }
  Q_INVOKABLE void setGotAudio(bool v) { session_->setGotAudio(v); }
  // Another listener's camera picture, so that the peers are not empty.
  Q_INVOKABLE void addPeer(int id) {
    auto peers = session_->peers();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    peers.insert(quint32(id), SessionPeer{quint32(id), QStringLiteral("Peer"), picture, 0});
    session_->setPeers(peers);
  }

  Q_INVOKABLE QString storedString(const QString& key) const { return fixture_->stored().string(key); }
  // Whether the session keeps the credential of `password` for its session.
  Q_INVOKABLE bool keepsCredentialOf(const QString& password) const {
    return readSecret(*fixture_->secrets, session_->pkKey()) == session_->accessHash(password);
  }

signals:
  void sessionChanged();

private:
  std::unique_ptr<SessionFixture> fixture_;
  std::unique_ptr<Session> session_;
};

// The listening screen over `session` in `view`, sized to the view; its root, or
// null when it did not load.
inline QQuickItem* loadListenView(QQuickView& view, Session& session) {
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue<QObject*>(&session)}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvintale/Listen/ListenView.qml")));
  return view.rootObject();
}

// A session live with the studio's music playing at steady levels, 12:34 in.
inline void playLive(Session& s) {
  s.setStudio(QStringLiteral("Studio A"));
  s.setListeners(3);
  s.setState(SessionState{SessionState::live, {}});
  s.setEverLive(true);
  s.setHelloed(true);
  s.setStarted(true);
  s.setGotAudio(true);
  s.setSongPlaying(true);
  s.setLevelL(0.62f);
  s.setLevelR(0.48f);
  s.setSessStart(Clock::now() - 754);
}
