/*
 * Posting takes two asynchronous calls: post() asks the server for its capabilities, and the
 * answer decides how notify() has bodyFor() write the body before the Notify call goes out. A
 * failure at any step ends the chain silently, so `shown` is then not called.
 */
#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace Notifications {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Corvintale");
const QString kDesktopEntry = QStringLiteral("corvintale");
// Let the server choose how long the notification stays.
constexpr int kServerDefaultTimeout = -1;

void notify(const Note& note, bool markup, Id replaces, const std::function<void(Id)>& shown) {
  QVariantMap hints;
  // An empty category or sound is left out of the hints rather than sent as an empty value.
  if (!note.category.isEmpty()) hints.insert(QStringLiteral("category"), note.category);
  if (!note.soundName.isEmpty()) hints.insert(QStringLiteral("sound-name"), note.soundName);
  hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // Notify takes its arguments by position and D-Bus type, so their order and the explicit qint32
  // matter.
  call << kAppName << replaces << QString() << note.title << bodyFor(note.body, markup) << QStringList()
       << hints << qint32(kServerDefaultTimeout);
  const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
  // The call is already sent; a watcher is needed only to hand on the id.
  if (!shown) return;
  // The watcher has no parent, so its handler must delete it.
  auto* watcher = new QDBusPendingCallWatcher(pending);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [shown](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<Id> id = *w;
    if (!id.isError()) shown(id.value());
  });
}

}  // namespace

// With markup, "<b>hi</b>" becomes "&lt;b&gt;hi&lt;/b&gt;", which the server turns back into the
// typed text. A server without markup would show those entities literally, so it gets the text
// unchanged.
QString bodyFor(const QString& text, bool markup) { return markup ? text.toHtmlEscaped() : text; }

void post(const Note& note, Id replaces, std::function<void(Id)> shown) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Whether the server reads markup decides how the body must be written, so a
  // line such as "<b>hi</b>" shows as typed: ask first, then post.
  const QDBusMessage ask =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask));
  // The answer comes after post() has returned, so the handler keeps its own copies of the note
  // and the callback.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [note, replaces, shown = std::move(shown)](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     const QDBusPendingReply<QStringList> caps = *w;
                     if (caps.isError()) return;  // no notification service
                     notify(note, caps.value().contains(QStringLiteral("body-markup")), replaces, shown);
                   });
}

}  // namespace Notifications
