// The TrueType fonts built into the library (Liberation Sans, metric-compatible with Arial; licence
// in resources/fonts/COPYRIGHT), so that text looks the same on every system and in tests.
#pragma once

#include <cstddef>

struct EmbeddedFont {
  const unsigned char* data;  // a whole .ttf file
  size_t size;
};

extern const EmbeddedFont kLiberationSansRegular;
extern const EmbeddedFont kLiberationSansBold;
