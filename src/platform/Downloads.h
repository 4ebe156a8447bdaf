#pragma once

#include <QString>

// The user's Downloads folder, where the save dialog for a file from the chat opens.
namespace Downloads {

// The folder, made when it is missing; the home folder when it cannot be made.
QString folder();

}  // namespace Downloads
