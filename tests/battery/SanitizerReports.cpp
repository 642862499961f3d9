/*
 * Reduces compiler-specific sanitizer detection to two macros, which decide what the query
 * functions answer and whether the hook that counts reports is built.
 */
#include "tests/battery/SanitizerReports.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) && !defined(__SANITIZE_THREAD__)
#define __SANITIZE_THREAD__ 1
#endif
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

namespace {
// Atomic because reports can arise on several threads; it only grows, so callers compare two
// readings to count their own.
std::atomic<long> reports{0};
}

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer calls this before it prints each report; its own definition is weak.
extern "C" void __tsan_on_report(const void*) {
  ++reports;
}
#endif

namespace sanitizer {

bool threadSanitizerActive() {
#if defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

long threadSanitizerReports() {
  return reports;
}

bool addressSanitizerActive() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

}  // namespace sanitizer
