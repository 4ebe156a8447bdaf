#pragma once

#include <QString>

#include <optional>

// The user's Downloads folder, where a file saved from the chat goes.
namespace Downloads {

// Copies `file` into the Downloads folder under its own name; a name already
// taken there gets " (2)", " (3)", … before its extension, so nothing of the
// user's is replaced. The path of the copy, or nothing when it could not be made.
std::optional<QString> keep(const QString& file);

}  // namespace Downloads
