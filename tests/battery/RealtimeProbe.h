// Watches the audio thread for heap allocations and lock calls while it is inside the effect's
// processReplacing. Natively the battery executable defines malloc, operator new and the
// pthread lock calls itself; the plug-in library resolves those through the executable first,
// so its calls are seen without preloading anything. Not available under the sanitizers (they
// own the allocator) nor on Windows (the library links its own C runtime statically).
#pragma once

namespace realtime {

struct Counts {
  long allocations = 0;
  long locks = 0;
};

/// Whether the hooks are built in and answered a self-test; otherwise why not.
bool available(const char** reason);

/// Marks the calling thread as inside processReplacing for the scope's lifetime.
class AudioCallScope {
public:
  AudioCallScope();
  ~AudioCallScope();
  AudioCallScope(const AudioCallScope&) = delete;
  AudioCallScope& operator=(const AudioCallScope&) = delete;
};

/// What the calling thread did inside AudioCallScopes since the last reset.
Counts threadCounts();
void resetThreadCounts();

}  // namespace realtime
