#include <windows.h>

#include "platform/ProcessorAffinity.h"

std::vector<int> ProcessorAffinity::allowed() {
  std::vector<int> cores;
  DWORD_PTR processMask = 0, systemMask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) return cores;
  for (int cpu = 0; cpu < static_cast<int>(8 * sizeof processMask); ++cpu)
    if (processMask & (static_cast<DWORD_PTR>(1) << cpu)) cores.push_back(cpu);
  return cores;
}

bool ProcessorAffinity::pin(int cpu, std::string& error) {
  if (cpu < 0 || cpu >= static_cast<int>(8 * sizeof(DWORD_PTR))) {
    error = "no core " + std::to_string(cpu);
    return false;
  }
  if (!SetProcessAffinityMask(GetCurrentProcess(), static_cast<DWORD_PTR>(1) << cpu)) {
    error = "cannot keep to core " + std::to_string(cpu) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}
