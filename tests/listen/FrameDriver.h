#pragma once

#include "e2e/SessionStudio.h"

#include "platform/Clock.h"

#include <QJsonObject>
#include <QVariant>

#include <memory>

// For the views around the listening screen's content: a real session joined to
// the test studio on 127.0.0.1 (`session`), the studio's side of it, and the few
// values of any session that only the session's own handlers write.
class FrameDriver : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* session READ session NOTIFY sessionChanged)

public:
  using QObject::QObject;
  ~FrameDriver() override { Clock::useReal(); }

  QObject* session() const { return f_ ? f_->session.get() : nullptr; }

  // A new studio and a new session joined to it by its local address; the test
  // waits for `live`.
  Q_INVOKABLE void join() {
    f_.reset();
    TestStudio::Options options;
    options.sound.reset();  // the views here need no sound
    f_ = std::make_unique<SessionStudio>(options);
    f_->join();
    emit sessionChanged();
  }
  Q_INVOKABLE void stop() {
    f_.reset();
    emit sessionChanged();
  }

  // The studio's side: its message to every admitted listener; the listener's
  // messages of `type` on the newest session socket; whether that socket is open
  // and the code the listener closed it with.
  Q_INVOKABLE void studioSends(const QVariantMap& message) { f_->studio.broadcast(QJsonObject::fromVariantMap(message)); }
  Q_INVOKABLE QVariantList studioHeard(const QString& type) const {
    QVariantList out;
    if (StudioConnection* c = f_->studio.latest())
      for (const QJsonObject& m : c->texts(type)) out << m.toVariantMap();
    return out;
  }
  Q_INVOKABLE bool studioConnected() const {
    StudioConnection* c = f_->studio.latest();
    return c && c->isOpen();
  }
  Q_INVOKABLE int studioCloseCode() const {
    StudioConnection* c = f_->studio.latest();
    return c ? c->closeCode() : 0;
  }
  // Every session connection vanishes without a close frame.
  Q_INVOKABLE void studioDrops() { f_->studio.dropAll(); }

  // Values of `s` that the studio's messages set.
  Q_INVOKABLE static void setSessStart(QObject* s, const QVariant& start) {
    as(s)->setSessStart(start.isValid() ? std::optional<double>(start.toDouble()) : std::nullopt);
  }
  // Adds a float with `e`, `name` and `x`; returns its id.
  Q_INVOKABLE static QString addFloat(QObject* s, const QString& e, const QString& name, double x) {
    auto floats = as(s)->floats();
    SessionFloat f;
    f.e = e;
    f.name = name;
    f.x = x;
    floats.append(f);
    as(s)->setFloats(floats);
    return f.id.toString(QUuid::WithoutBraces);
  }
  Q_INVOKABLE static void removeFloat(QObject* s, const QString& id) {
    auto floats = as(s)->floats();
    floats.removeIf([&](const SessionFloat& f) { return f.id == QUuid(id); });
    as(s)->setFloats(floats);
  }

  // The program's clock, stopped at `t` (seconds since 1970), or running again.
  Q_INVOKABLE static void stopClockAt(double t) { Clock::useVirtual(t); }
  Q_INVOKABLE static void stopClockNow() { Clock::useVirtual(Clock::now()); }
  Q_INVOKABLE static void advanceClock(double seconds) { Clock::advance(seconds); }
  Q_INVOKABLE static void runClock() { Clock::useReal(); }

signals:
  void sessionChanged();

private:
  static Session* as(QObject* o) { return qobject_cast<Session*>(o); }

  std::unique_ptr<SessionStudio> f_;
};
