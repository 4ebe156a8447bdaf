#pragma once

#include <optional>

// The options a launch answers by itself, before any window or hand-over:
// --help and --version print to standard output. Returns the exit code when the
// launch is answered, nothing when the app should start. Other options (Qt's
// own, such as -platform) and the link are left to the app.
std::optional<int> answerCommandLine(int argc, char** argv);
