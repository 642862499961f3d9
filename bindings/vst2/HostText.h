// Text that goes to a host buffer. VST 2.4 leaves the buffer sizes to the host: the documented
// limits are small, real hosts pass 8 to 256 bytes, and writing past them is a classic crash.
// The effect's own operations write whole texts into a scratch buffer; only a bounded copy of
// that reaches the host.
#pragma once

#include <cstddef>
#include <cstring>

namespace hosttext {

/// Bytes written to a host for a parameter's name, label or display text, NUL included.
constexpr size_t kParameterTextBytes = 16;
/// Bytes written to a host for the program name, NUL included (23 characters).
constexpr size_t kProgramNameBytes = 24;

/// Runs write(scratch) and copies at most maxBytes - 1 characters and a NUL into hostBuffer.
/// When write left the scratch buffer without a NUL (the operation wrote nothing), the host's
/// buffer stays untouched and false is returned.
template <typename Write>
bool copyToHost(char* hostBuffer, size_t maxBytes, Write write) {
  if (hostBuffer == nullptr || maxBytes == 0) return false;
  char scratch[256];
  std::memset(scratch, 0x7f, sizeof scratch);
  write(scratch);
  const void* end = std::memchr(scratch, 0, sizeof scratch);
  if (end == nullptr) return false;
  size_t length = static_cast<size_t>(static_cast<const char*>(end) - scratch);
  if (length > maxBytes - 1) length = maxBytes - 1;
  std::memcpy(hostBuffer, scratch, length);
  hostBuffer[length] = 0;
  return true;
}

}  // namespace hosttext
