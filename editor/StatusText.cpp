#include "editor/StatusText.h"

#include <cmath>
#include <cstdio>

namespace {

// B raised to v as the status line has always shown it: 2 to the (v * ln B / ln 2), with each
// step rounded to single precision. It is not the parameter's display text and need not agree.
float powerInSinglePrecision(double base, float v) {
  const float lnBase = static_cast<float>(std::log(base));
  const float ln2 = static_cast<float>(std::log(2.0));
  const float exponent = lnBase / ln2 * v;
  return static_cast<float>(std::pow(2.0, static_cast<double>(exponent)));
}

}  // namespace

void formatStatusText(float value, char* text, void* userData) {
  const int index = userData ? *static_cast<const int*>(userData) : 0;
  const double v = value;
  text[0] = 0;
  switch (index) {
    case 1:
      std::snprintf(text, 256, "%s", value >= 0.5f ? "Bypass : On" : "Bypass : Off");
      break;
    case 2:
      // Adding 0 turns the -0.0 of a zero value into 0.0.
      std::snprintf(text, 256, "Threshold : %.1f dB", v * -60.0 + 0.0);
      break;
    case 3:
      if (value == 1.0f)
        std::snprintf(text, 256, "Ratio : Inf.");
      else
        std::snprintf(text, 256, "Ratio : %.1f:1", v * 10.0 + 1.0);
      break;
    case 4:
      std::snprintf(text, 256, "Attack Time : %.1f ms", static_cast<double>(powerInSinglePrecision(1000.0, value)));
      break;
    case 5:
      std::snprintf(text, 256, "Release Time : %.1f ms",
                    50.0 * static_cast<double>(powerInSinglePrecision(100.0, value)));
      break;
    case 6:
      std::snprintf(text, 256, "Makeup Gain : %.1f dB", v * 40.0 - 20.0);
      break;
    case 7:
      std::snprintf(text, 256, "%s", value >= 0.5f ? "Mode : Peak" : "Mode : RMS");
      break;
    case 8:
      if (value == 0.0f)
        std::snprintf(text, 256, "Meters : IN");
      else if (value == 0.5f)
        std::snprintf(text, 256, "Meters : OUT");
      else if (value == 1.0f)
        std::snprintf(text, 256, "Meters : GR");
      break;
    default:
      break;
  }
}
