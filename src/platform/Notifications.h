#pragma once

#include <QString>

#include <functional>

// Desktop notifications: org.freedesktop.Notifications on the session bus, the
// notification service every Linux desktop runs. Posting is fire-and-forget:
// nothing waits for the answer (only the shown one's id is handed on when asked
// for) and every failure (no service, no bus) is dropped.
namespace Notifications {

struct Note {
  QString title;
  QString body;
  // What kind of message it is, for the desktop's grouping and sound choice:
  // a freedesktop category such as "im.received".
  QString category;
  // The sound theme's event that announces it; empty for none.
  QString soundName;
};

// The server's id of a shown notification; 0 names none.
using Id = quint32;

// Main thread. Shown at once, as a new notification, or in place of the one
// `replaces` names. `shown` is told the server's id for it, on the main thread
// (never when posting failed). The body is shown as plain text also by servers
// that read markup in bodies.
void post(const Note& note, Id replaces = 0, std::function<void(Id)> shown = {});

// The body as a server with `markup` support must receive it to show the text
// as it is.
QString bodyFor(const QString& text, bool markup);

}  // namespace Notifications
