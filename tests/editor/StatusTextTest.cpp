#include <gtest/gtest.h>

#include <string>

#include "editor/StatusText.h"

namespace {

std::string status(int index, float value) {
  char text[256] = "stale";
  formatStatusText(value, text, &index);
  return text;
}

TEST(StatusText, EachParameterWithItsValue) {
  const struct {
    int index;
    float value;
    const char* text;
  } rows[] = {
      {1, 0.0f, "Bypass : Off"},
      {1, 0.5f, "Bypass : On"},
      {2, 0.0f, "Threshold : 0.0 dB"},  // not -0.0
      {2, 1.0f / 3.0f, "Threshold : -20.0 dB"},
      {2, 1.0f, "Threshold : -60.0 dB"},
      {3, 0.1f, "Ratio : 2.0:1"},
      {3, 0.99f, "Ratio : 10.9:1"},
      {3, 1.0f, "Ratio : Inf."},
      {4, 0.0f, "Attack Time : 1.0 ms"},
      {4, 0.5663233f, "Attack Time : 50.0 ms"},
      {4, 1.0f, "Attack Time : 1000.0 ms"},
      {5, 0.30103f, "Release Time : 200.0 ms"},
      {5, 1.0f, "Release Time : 5000.0 ms"},
      {6, 0.5f, "Makeup Gain : 0.0 dB"},
      {6, 0.0f, "Makeup Gain : -20.0 dB"},
      {7, 0.0f, "Mode : RMS"},
      {7, 1.0f, "Mode : Peak"},
      {8, 0.0f, "Meters : IN"},
      {8, 0.5f, "Meters : OUT"},
      {8, 1.0f, "Meters : GR"},
      {8, 0.25f, ""},  // not a meter mode
      {0, 0.7f, ""},   // parameter 0 has no text
      {9, 0.7f, ""},
      {-4, 0.7f, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(status(row.index, row.value), row.text) << row.index << " at " << row.value;
}

}  // namespace
