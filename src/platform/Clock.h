#pragma once

// Wall-clock time in seconds since the Unix epoch, as a double (a float loses the
// sub-second part). Everything that compares moments reads it through here, so
// tests can stop time and move it by hand ("virtual time").
class Clock {
public:
  // A moment before anything this program sees; "now - kDistantPast" stays finite.
  static constexpr double kDistantPast = -1.0e12;

  static double now();

  // Tests: freeze time at `start`; it moves only through advance() / set().
  static void useVirtual(double start = 1.0e9);
  static void advance(double seconds);
  static void set(double t);
  static void useReal();
  static bool isVirtual();
};
