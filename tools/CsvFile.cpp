#include "tools/CsvFile.h"

#include <cmath>
#include <cstdio>

#include "tools/OutputFile.h"

namespace {

std::string number(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char text[40];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

}  // namespace

bool CsvFile::write(OutputFile& output, const std::string& header, const std::vector<double>& x,
                    const std::vector<std::vector<double>>& ys, std::string& error) {
  if (!output.open(error)) return false;
  std::string text = header + "\n";
  for (size_t i = 0; i < x.size(); ++i) {
    text += number(x[i]);
    for (const std::vector<double>& y : ys) text += "," + (i < y.size() ? number(y[i]) : "nan");
    text += "\n";
  }
  return output.write(text.data(), text.size(), error);
}
