#pragma once

#include <QString>

// The one gate for strings that come from outside (the studio, other listeners, a
// link, a QR code, another app's file), applied once, where they are read: what
// leaves here is short enough for every view to lay out at once, and a name cannot
// reorder the text around it. Views show these strings as plain text.
namespace OutsideText {

// A name (a listener, a sender, an A/B side, a file) fits every view that shows one.
inline constexpr qsizetype kMaxName = 100;
// One chat line (or a link) lays out as a wrapped paragraph in a few milliseconds.
inline constexpr qsizetype kMaxLine = 2000;

// `text` at most `max` characters long: when longer, cut where a character ends
// and closed with "…".
QString cut(const QString& text, qsizetype max);

// A name as the screen shows it: on one line (line breaks and other control
// characters become spaces), without the characters that reorder text around them
// (embeddings, overrides, isolates and the direction marks, so "\u202Etxt.exe"
// cannot pass for "exe.txt"), cut to kMaxName.
QString name(const QString& text);

// A file's name like `name`, but cut in its middle so a short extension stays and
// the desktop still knows the kind of file.
QString fileName(const QString& text);

// A line of text (a chat line, a link), cut to kMaxLine; its characters stay.
QString line(const QString& text);

}  // namespace OutsideText
