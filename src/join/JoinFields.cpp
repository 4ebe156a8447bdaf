/*
 * Forwards two texts to the settings of the current session and keeps no copy, so changing the
 * session changes both values at once. Without a session, reads give an empty string and writes
 * are dropped without a signal.
 */
#include "join/JoinFields.h"

#include "platform/Settings.h"
#include "session/Session.h"

namespace {
const QString kLastLink = QStringLiteral("lastLink");
const QString kName = QStringLiteral("name");
}  // namespace

QObject* JoinFields::sessionObject() const { return session_.data(); }

void JoinFields::setSession(QObject* object)
{
  auto* session = qobject_cast<Session*>(object);
  if (session == session_)
    return;
  // The old session's connections go first, or its later changes would still raise signals here.
  // On the first call both handles are empty and disconnecting them does nothing.
  disconnect(stateConnection_);
  disconnect(nameConnection_);
  session_ = session;
  if (session_) {
    // Queued: a join writes "lastLink" after it has set the state to finding.
    stateConnection_ = connect(session_, &Session::stateChanged, this, &JoinFields::linkChanged,
                               Qt::QueuedConnection);
    nameConnection_ = connect(session_, &Session::nameChanged, this, &JoinFields::myNameChanged,
                              Qt::QueuedConnection);
  }
  emit sessionChanged();
  emit linkChanged();
  emit myNameChanged();
}

QString JoinFields::link() const { return session_ ? session_->settings().string(kLastLink) : QString(); }

void JoinFields::setLink(const QString& link)
{
  if (!session_)
    return;
  session_->settings().setString(kLastLink, link);
  emit linkChanged();
}

QString JoinFields::myName() const { return session_ ? session_->settings().string(kName) : QString(); }

void JoinFields::setMyName(const QString& name)
{
  if (!session_)
    return;
  session_->settings().setString(kName, name);
  emit myNameChanged();
}

bool JoinFields::linkBlank() const { return blank(link()); }

bool JoinFields::blank(const QString& text)
{
  // Empty text skips the loop and counts as blank. A no-break space is in the Separator_Space
  // category too, while a line feed is a control character and ends the test.
  for (const QChar c : text)
    if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space)
      return false;
  return true;
}

void JoinFields::rewriteAliasHosts()
{
  if (!session_)
    return;
  const Endpoints& e = session_->endpoints();
  QString text = link();
  text.replace(e.aliasListenHost, e.listenHost, Qt::CaseSensitive);
  // This pass runs over the result of the first one, so the order matters when one host's text
  // occurs in the other's.
  text.replace(e.aliasRelayHost, e.relayHost, Qt::CaseSensitive);
  setLink(text);
}
