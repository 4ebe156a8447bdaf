#pragma once

// Time in seconds, as doubles (a float loses the sub-second part). `now()` is the
// wall clock, since the Unix epoch: for dates that are shown or sent. `mono()`
// never steps (its zero is arbitrary): for durations, which a change of the
// system time must not stretch or freeze. Everything that compares moments reads
// them through here, so tests can stop time and move it by hand ("virtual time").
class Clock {
public:
  // A moment before anything this program sees; "now - kDistantPast" stays finite.
  static constexpr double kDistantPast = -1.0e12;

  static double now();
  static double mono();

  // Tests: freeze time at `start`; it moves only through advance() / set().
  // Both clocks then read the same, until the wall clock is stepped.
  static void useVirtual(double start = 1.0e9);
  static void advance(double seconds);
  static void set(double t);
  // Tests, in virtual time: the wall clock alone jumps, as when the system time is set.
  static void stepWall(double seconds);
  static void useReal();
  static bool isVirtual();
};
