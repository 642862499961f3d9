#include <sched.h>

#include <cerrno>
#include <cstring>

#include "platform/ProcessorAffinity.h"

std::vector<int> ProcessorAffinity::allowed() {
  std::vector<int> cores;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
  return cores;
}

bool ProcessorAffinity::pin(int cpu, std::string& error) {
  if (cpu < 0 || cpu >= CPU_SETSIZE) {
    error = "no core " + std::to_string(cpu);
    return false;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  // The tool is single-threaded when it pins, so the calling thread is the whole process.
  if (sched_setaffinity(0, sizeof set, &set) != 0) {
    error = "cannot keep to core " + std::to_string(cpu) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
