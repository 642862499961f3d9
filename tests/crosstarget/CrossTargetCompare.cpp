// crosstarget_compare [--max-ulp N] <reference render> <render>...
//
// Compares renders of crosstarget_render from other targets with the reference render, value by
// value, and prints for each how many values differ at all and the largest difference. Fails
// when a render is missing, has another length, holds a value that is not finite, or differs
// by more than N ulp anywhere (4 unless told).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crosstarget/UlpComparison.h"

namespace {

bool readFloats(const char* path, std::vector<float>& values) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  values.clear();
  float buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, sizeof(float), 4096, file)) > 0)
    values.insert(values.end(), buffer, buffer + n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  unsigned long maxUlp = 4;
  if (argc > 2 && std::strcmp(argv[1], "--max-ulp") == 0) {
    maxUlp = std::strtoul(argv[2], nullptr, 10);
    first = 3;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: crosstarget_compare [--max-ulp N] <reference render> <render>...\n");
    return 2;
  }

  std::vector<float> reference;
  if (!readFloats(argv[first], reference) || reference.empty()) {
    std::fprintf(stderr, "crosstarget_compare: cannot read %s\n", argv[first]);
    return 1;
  }
  bool ok = true;
  for (int a = first + 1; a < argc; ++a) {
    std::vector<float> other;
    if (!readFloats(argv[a], other)) {
      std::printf("%s: FAILED, cannot read\n", argv[a]);
      ok = false;
      continue;
    }
    if (other.size() != reference.size()) {
      std::printf("%s: FAILED, %zu values, the reference has %zu\n", argv[a], other.size(), reference.size());
      ok = false;
      continue;
    }
    UlpComparison comparison;
    for (size_t i = 0; i < reference.size(); ++i) comparison.add(reference[i], other[i]);
    const bool pass = comparison.nonFinite() == 0 && comparison.largestUlp() <= maxUlp;
    std::printf("%s: %s, %zu of %zu values differ, largest %llu ulp (%.3g absolute) at value %zu", argv[a],
                pass ? "ok" : "FAILED", comparison.differing(), comparison.compared(),
                static_cast<unsigned long long>(comparison.largestUlp()), comparison.largestAbsolute(),
                comparison.largestAt());
    if (comparison.nonFinite() != 0) std::printf(", %zu not finite", comparison.nonFinite());
    std::printf(" (bound %lu ulp)\n", maxUlp);
    ok = ok && pass;
  }
  return ok ? 0 : 1;
}
