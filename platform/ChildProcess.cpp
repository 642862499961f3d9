#include "platform/ChildProcess.h"

// The line splitting is the same on every system; fill() is each system's read.
bool ChildProcess::readLine(std::string& text) {
  if (!running) return false;
  size_t end;
  while ((end = pending.find('\n')) == std::string::npos) {
    if (ended || !fill()) {
      ended = true;
      if (pending.empty()) return false;
      end = pending.size();
      break;
    }
  }
  text = pending.substr(0, end);
  pending.erase(0, end < pending.size() ? end + 1 : end);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}
