// ThreadSanitizer's own report count, so the thread category can say what it found. Without
// ThreadSanitizer the count stays 0 and active() is false.
#pragma once

namespace sanitizer {

bool threadSanitizerActive();
long threadSanitizerReports();
/// Whether AddressSanitizer (and with it LeakSanitizer) is in this build.
bool addressSanitizerActive();

}  // namespace sanitizer
