// What vsthost curve and vsthost response share: the command line "<plugin> <out.png> [--csv
// out.csv] [--set ...] [--rate 48000] [--block 512]" and the command's own options, the two
// outputs (checked before the plug-in is loaded, and written only once the measurement is done),
// the loaded and configured plug-in, and the report of what was measured.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/HostedPlugin.h"
#include "tools/OutputFile.h"

class Plot;

class MeasurementRun {
public:
  /// Parses the command line; options lists the command's own options. Returns 0 to go on, or
  /// the exit status of a usage error (reported).
  int parse(int argc, char** argv, const std::string& usage, const std::vector<std::string>& options);
  /// Prepares the outputs, loads the plug-in, configures it, applies --set and prints what it is
  /// and how it is set. Returns 0 to go on, or the exit status of the failure (reported).
  int load();
  /// Writes the picture and the CSV file (if asked for) and commits them. Returns the exit status.
  int write(const Plot& plot, const std::string& csvHeader, const std::vector<double>& x,
            const std::vector<double>& y);

  /// "Name (vendor)" for the picture's title.
  std::string title() const;

  Arguments arguments;
  std::unique_ptr<HostedPlugin> plugin;  // after load
  int rate = 48000;
  int block = 512;

private:
  OutputFile picture;
  OutputFile csv;
  std::string usageText;
};
