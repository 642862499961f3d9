// What vsthost curve and vsthost response share: the command line "<plugin> <out.png> [--csv
// out.csv] [--set ...] [--rate 48000] [--block 512] [--title ...] [--detail ...] [--legend ...]
// [--group ...]..." and the command's own options, the two outputs (checked before the plug-in is
// loaded, and written only once the measurement is done), the loaded and configured plug-ins, and
// the report of what was measured.
//
// Each "--group" word begins another setting to measure and draw in the same picture: the first
// setting's --set values (those before any --group) with the group's own after them, or with
// "--plugin PATH" in the group, another plug-in from its defaults with the group's --set values
// alone. A group's --legend names its curve.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/HostedPlugin.h"
#include "tools/OutputFile.h"
#include "tools/Plot.h"

class MeasurementRun {
public:
  /// One setting to measure: a plug-in, loaded and configured after load, and its --set values.
  struct Setting {
    std::string pluginPath;
    std::vector<std::string> sets;  // in the order applied
    size_t ownSets = 0;             // how many of the last ones are the group's own
    Arguments arguments;            // the group's own options (the first setting's: the command's)
    std::unique_ptr<HostedPlugin> plugin;
  };

  /// Parses the command line; options lists the command's own options, groupOptions those a
  /// group may give besides --set, --plugin and --legend. Returns 0 to go on, or the exit status of
  /// a usage error (reported).
  int parse(int argc, char** argv, const std::string& usage, const std::vector<std::string>& options,
            const std::vector<std::string>& groupOptions = {}, const std::vector<std::string>& flags = {});
  /// Prepares the outputs, loads every setting's plug-in, configures it, applies its --set values
  /// and prints what it is and how it is set; with needsKey, a plug-in without a key input is
  /// refused. Returns 0 to go on, or the exit status of the
  /// failure (reported).
  int load(bool needsKey = false);
  /// Writes the picture and the CSV file (if asked for) and commits them: the x column and one y
  /// column per setting, named yHeader and then yHeader_2, yHeader_3... Returns the exit status.
  int write(const Plot& plot, const std::string& xHeader, const std::string& yHeader,
            const std::vector<double>& x, const std::vector<std::vector<double>>& ys);

  /// The picture's headline: --title, or "Name (vendor): " and what (several plug-ins: their
  /// names joined by " and ").
  std::string title(const std::string& what) const;
  /// The detail lines: the --detail texts, or the plug-ins' settings as their own texts (leaving
  /// out the parameters that the legends name).
  std::vector<std::string> details() const;
  /// The legend of setting i: its --legend, or the texts of the parameters the group sets (for
  /// another plug-in, after its name); fallback for a lone setting without one.
  std::string legend(size_t i, const std::string& fallback) const;
  /// The colour of setting i's curve.
  Plot::Colour colour(size_t i) const { return Plot::palette(i); }
  /// Whether a group measures another plug-in than the first setting's.
  bool comparesPlugins() const;
  /// "Name (vendor)" of setting i's plug-in.
  std::string name(size_t i) const;

  Arguments arguments;  // the command's options, those before any --group
  std::vector<Setting> settings;
  int rate = 48000;
  int block = 512;

private:
  OutputFile picture;
  OutputFile csv;
  std::string usageText;
};
