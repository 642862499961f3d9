// Keeps a benchmark on one processor core, so that rounds timed one after another, in this
// process and in the processes it starts afterwards (they inherit the setting), share one core
// and its caches and are timed alike.
#pragma once

#include <string>
#include <vector>

class ProcessorAffinity {
public:
  /// The cores this process may run on, lowest first; empty if the system does not say.
  static std::vector<int> allowed();
  /// Restricts this process to core cpu. On failure returns false with the reason.
  static bool pin(int cpu, std::string& error);
};
