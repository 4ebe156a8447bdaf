#pragma once

#include "session/SessionFixture.h"

#include "TestStudio.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <list>
#include <memory>

// Real sessions for view tests: each over its own settings file and secret store,
// looking studio names up at a test studio on 127.0.0.1 (every name is not live,
// "slow" is never answered). QML reaches it as `sessions`.
class ViewSessions : public QObject {
  Q_OBJECT

public:
  // The names the studio knows: one that never answers, so a join stays finding.
  static constexpr auto kSilentName = "slow";


  // A new session; `stored` is written to its settings before it starts.
  Q_INVOKABLE QObject* make(const QVariantMap& stored = {})
  {
    startStudio();
    auto& f = fixtures_.emplace_back(std::make_unique<SessionFixture>());
    f->endpoints.statusRoot = studio_.listenRoot();
    Settings settings = f->stored();
    for (auto it = stored.begin(); it != stored.end(); ++it)
      settings.setString(it.key(), it.value().toString());
    sessions_.push_back(f->make());
    Session* s = sessions_.back().get();
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    return s;
  }

  Q_INVOKABLE void setState(QObject* session, int kind, const QString& sentence = {})
  {
    as(session)->setState(SessionState{SessionState::Kind(kind), sentence});
  }
  // What the session's settings hold under `key`; undefined when nothing.
  Q_INVOKABLE QVariant stored(QObject* session, const QString& key) const
  {
    const Settings& s = as(session)->settings();
    return s.contains(key) ? QVariant(s.string(key)) : QVariant();
  }
  Q_INVOKABLE bool micOffAtJoin(QObject* session) const { return as(session)->micOffAtJoin; }
  Q_INVOKABLE QVariantMap endpoints(QObject* session) const
  {
    const Endpoints& e = as(session)->endpoints();
    return {{"listenHost", e.listenHost}, {"aliasListenHost", e.aliasListenHost},
            {"relayHost", e.relayHost}, {"aliasRelayHost", e.aliasRelayHost}};
  }
  // The names the studio was asked for, in order.
  Q_INVOKABLE QStringList asked() const { return studio_.status().asked(); }
  // The test studio's session link, which a join opens without a look-up.
  Q_INVOKABLE QString sessionLink() { startStudio(); return studio_.sessionLink(); }

private:
  void startStudio()
  {
    if (started_)
      return;
    started_ = studio_.start();
    studio_.status().set(QString::fromLatin1(kSilentName), StatusService::Answer::silent);
  }
  static Session* as(QObject* o) { return qobject_cast<Session*>(o); }

  mutable TestStudio studio_;
  bool started_ = false;
  std::list<std::unique_ptr<SessionFixture>> fixtures_;
  std::list<std::unique_ptr<Session>> sessions_;
};
