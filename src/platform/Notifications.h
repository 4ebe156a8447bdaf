#pragma once

#include <QString>

// Desktop notifications: org.freedesktop.Notifications on the session bus, the
// notification service every Linux desktop runs. Posting is fire-and-forget: no
// answer is awaited and every failure (no service, no bus) is dropped.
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

// Main thread. Shown at once, as a new notification (it replaces none). The body
// is shown as plain text also by servers that read markup in bodies.
void post(const Note& note);

// The body as a server with `markup` support must receive it to show the text
// as it is.
QString bodyFor(const QString& text, bool markup);

}  // namespace Notifications
