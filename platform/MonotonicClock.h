// A clock for timing benchmark rounds: monotonic (never set back), with a resolution well under a
// microsecond, unaffected by changes of the wall-clock time.
#pragma once

class MonotonicClock {
public:
  /// Nanoseconds since an arbitrary fixed point in the past; only differences mean anything.
  static double nanoseconds();
};
