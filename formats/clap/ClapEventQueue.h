// The events the editor's thread (the host's main thread) has for the host: gesture begins and
// ends and the values between, in the order they were made. The main thread pushes, and the one
// thread that delivers them (the audio thread in process, or whichever thread runs flush) pops:
// one producer, one consumer, no lock, no allocation. A full queue drops the newest event: the
// host misses a step of a gesture, never the value the parameter stands at, which it reads again.
#pragma once

#include <atomic>
#include <cstdint>

class ClapEventQueue {
public:
  enum class Kind : std::uint8_t { value, gestureBegin, gestureEnd };
  struct Entry {
    Kind kind;
    std::uint32_t id;
    double value;
  };

  /// Main thread. False when full.
  bool push(const Entry& entry) {
    const std::uint32_t tail = written.load(std::memory_order_relaxed);
    if (tail - taken.load(std::memory_order_acquire) == kCapacity) return false;
    entries[tail % kCapacity] = entry;
    written.store(tail + 1, std::memory_order_release);
    return true;
  }

  /// The delivering thread. The oldest entry into entry; false when empty.
  bool peek(Entry& entry) const {
    const std::uint32_t head = taken.load(std::memory_order_relaxed);
    if (head == written.load(std::memory_order_acquire)) return false;
    entry = entries[head % kCapacity];
    return true;
  }
  /// The delivering thread: the entry peek gave is delivered.
  void pop() { taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
  static constexpr std::uint32_t kCapacity = 256;
  static_assert((kCapacity & (kCapacity - 1)) == 0, "the counters wrap at 2^32, a multiple of the capacity");
  Entry entries[kCapacity];
  std::atomic<std::uint32_t> written{0}, taken{0};
};
