#pragma once

#include <QString>

// A name from outside (a sender, a file name) as the screen shows it: without the
// characters that reorder text around them (embeddings, overrides, isolates and
// the direction marks), so "\u202Etxt.exe" cannot pass for "exe.txt".
QString shownName(const QString& name);
