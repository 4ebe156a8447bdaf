#pragma once

#include <optional>

// The options a launch answers by itself, before any window or hand-over:
// --help and --version print to standard output; an option the app does not know
// (or one missing its value) prints the error and the usage to standard error
// and ends with 2. Returns the exit code when the launch is answered, nothing
// when the app should start. Qt's own options (such as -platform) and the link
// are left to the app.
std::optional<int> answerCommandLine(int argc, char** argv);
