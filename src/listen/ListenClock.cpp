/*
 * Subtracts the start from the program clock's current reading and formats the difference.
 */
#include "listen/ListenClock.h"

#include "design/FormatDuration.h"
#include "platform/Clock.h"

QString ListenClock::elapsedSince(double start) const { return formatDuration(Clock::now() - start); }
