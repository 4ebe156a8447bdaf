#pragma once

#include <QString>

// The last path component of `name`, or empty when it would name a folder itself
// or its parent ("", ".", ".."). A file named after outside input through this
// stays inside the folder it is put in.
QString lastPathComponent(const QString& name);
