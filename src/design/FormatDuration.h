#pragma once

#include <QString>

// "m:ss" below an hour, "h:mm:ss" from an hour on; the time is truncated toward zero
// to whole seconds, and a negative or non-numeric time counts as 0.
QString formatDuration(double seconds);
