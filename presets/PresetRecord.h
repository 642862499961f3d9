// One program's settings: the 72 bytes of an in-memory program record and of a preset file.
#pragma once

#include <cstdint>

struct PresetRecord {
  int32_t tag;      // host byte order; 'Vltr' once selected, else what the file held (never interpreted)
  char name[32];    // NUL-terminated, at most 31 characters
  float values[9];  // normalised values of parameters 0 to 8
};

static_assert(sizeof(PresetRecord) == 72, "a preset record is exactly the 72 bytes of a preset file");
