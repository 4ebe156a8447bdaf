#pragma once

#include <QString>

// The listener's own folder for temporary files (downloaded chat files and their
// copies): under the user's cache folder, readable by that user only. The shared
// /tmp would let another user of the machine plant or read files at the names
// this app uses.
QString tempFolder();
