#pragma once

#include <QString>

// Short event sounds from the desktop's sound theme (freedesktop names such as
// "message-new-instant"), played through libcanberra on the default output.
namespace AlertSound {

// Main thread. Returns at once; the sound plays on libcanberra's own thread. A
// missing theme, sound or output is ignored.
void play(const QString& eventId);

}  // namespace AlertSound
