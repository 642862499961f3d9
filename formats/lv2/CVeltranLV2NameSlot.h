// The program name as the LV2 plug-in holds it between its audio thread, which takes the name
// from the UI's messages, and the host's state save, which may run at the same time. A sequence
// lock over atomic words: the one writer at a time (run, or restore, which never runs beside it)
// never waits, and a reader that saw a write in progress reads again.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

class CVeltranLV2NameSlot {
public:
  static constexpr int kSize = 32;  // at most 31 characters and a NUL

  /// Audio thread, or instantiation class. Stores name, cut to 31 characters.
  void write(const char* name) {
    char field[kSize] = {};
    std::memcpy(field, name, strnlen(name, kSize - 1));
    sequence.fetch_add(1, std::memory_order_relaxed);  // odd: a write is under way
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < kWords; ++i) {
      std::uint32_t word;
      std::memcpy(&word, field + 4 * i, sizeof word);
      words[i].store(word, std::memory_order_relaxed);
    }
    sequence.fetch_add(1, std::memory_order_release);  // even again: done
  }

  /// Any thread. The name last written, NUL-terminated.
  void read(char name[kSize]) const {
    for (;;) {
      const std::uint32_t before = sequence.load(std::memory_order_acquire);
      if (before & 1u) continue;
      for (int i = 0; i < kWords; ++i) {
        const std::uint32_t word = words[i].load(std::memory_order_relaxed);
        std::memcpy(name + 4 * i, &word, sizeof word);
      }
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence.load(std::memory_order_relaxed) == before) break;
    }
    name[kSize - 1] = 0;
  }

private:
  static constexpr int kWords = kSize / 4;
  std::atomic<std::uint32_t> sequence{0};
  std::atomic<std::uint32_t> words[kWords] = {};
};
