// Columns of numbers as a CSV file: a header line, then one "x,y1,y2..." line per row, with three
// decimals; a value that is not finite is written as -inf, inf or nan.
#pragma once

#include <string>
#include <vector>

class OutputFile;

class CsvFile {
public:
  /// Opens output and writes the lines, one per x with every ys column's value beside it; the
  /// caller commits it.
  static bool write(OutputFile& output, const std::string& header, const std::vector<double>& x,
                    const std::vector<std::vector<double>>& ys, std::string& error);
};
