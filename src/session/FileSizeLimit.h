#pragma once

#include <QtGlobal>

// The largest file that goes either way through the chat: the studio takes
// uploads up to 200 MiB (exactly that many still goes), and a download stops
// there too, so a hostile server cannot fill the disk.
constexpr qint64 kMaxFileSize = 209715200;
