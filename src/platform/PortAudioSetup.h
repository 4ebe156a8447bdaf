#pragma once

#include <string>

// Sets PortAudio up for the process on first call (quietly) and answers whether
// it is up; on failure fills `error`. Any thread; shared by the output and input
// streams.
bool ensurePortAudio(std::string* error);
