// What vsthost curve and vsthost response share: the command line "<plugin> <out.png> [--csv
// out.csv] [--set ...] [--rate 48000] [--block 512]" and the command's own options, the two
// outputs (checked before the plug-in is loaded, and written only once the measurement is done),
// the loaded and configured plug-in, and the report of what was measured.
#pragma once

#include <string>
#include <vector>

#include "tools/CVeltranArguments.h"
#include "tools/CVeltranHostedPlugin.h"
#include "tools/CVeltranOutputFile.h"

class CVeltranPlot;

class CVeltranMeasurementRun {
public:
  /// Parses the command line; options lists the command's own options. Returns 0 to go on, or
  /// the exit status of a usage error (reported).
  int parse(int argc, char** argv, const std::string& usage, const std::vector<std::string>& options);
  /// Prepares the outputs, loads the plug-in, configures it, applies --set and prints what it is
  /// and how it is set. Returns 0 to go on, or the exit status of the failure (reported).
  int load();
  /// Writes the picture and the CSV file (if asked for) and commits them. Returns the exit status.
  int write(const CVeltranPlot& plot, const std::string& csvHeader, const std::vector<double>& x,
            const std::vector<double>& y);

  /// "Name (vendor)" for the picture's title.
  std::string title() const;

  CVeltranArguments arguments;
  CVeltranHostedPlugin plugin;
  int rate = 48000;
  int block = 512;

private:
  CVeltranOutputFile picture;
  CVeltranOutputFile csv;
  std::string usageText;
};
