// The tags of the editor's menus and preset arrows, and the entries of the two fixed menus. The
// preset list's entries come from the preset folder.
#pragma once

#include <string>

#include "parameters/EffectIdentity.h"

enum EditorTag : long {
  kPresetMenuTag = 10,
  kSaveMenuTag = 11,
  kNextPresetTag = 12,
  kPreviousPresetTag = 13,
  kMakerMenuTag = 14,
};

inline constexpr const char* kSaveNewPresetEntry = "Save New Preset As...";
inline constexpr const char* kSaveCurrentPresetEntry = "Save Current Preset";
inline constexpr const char* kSaveMenuEntries[] = {kSaveNewPresetEntry, kSaveCurrentPresetEntry};

inline constexpr const char* kFactorySettingEntry = identity::kFactoryProgramName;
inline constexpr const char* kSeparatorEntry = "-";
/// Entries 0 and 1 of the preset list; entry i from 2 on is preset record i.
constexpr int kFirstPresetEntry = 2;

/// A maker-menu entry: the About box (no path), a web page (the path after the maker's site
/// address), or a separator.
struct MakerCommand {
  const char* text;
  const char* path;
};

inline constexpr MakerCommand kMakerMenu[] = {
    {"About Veltran...", nullptr},
    {kSeparatorEntry, nullptr},
    {"Halvo Website", "/index.html"},
    {kSeparatorEntry, nullptr},
    {"Online Support", "/support/index.html"},
    {"Online Store", "/onlinestore/index.html"},
    {kSeparatorEntry, nullptr},
    {"Check Updates", "/downloads/index.html"},
};

/// The maker's menu's Size entries, after its commands and a separator: the user's choice of the
/// window's scale (0: Automatic, the host's or the system's).
struct SizeChoice {
  const char* text;
  int percent;
};

inline constexpr SizeChoice kSizeChoices[] = {
    {"Size: Automatic", 0}, {"Size: 100%", 100}, {"Size: 125%", 125},
    {"Size: 150%", 150},    {"Size: 175%", 175}, {"Size: 200%", 200},
};

/// The About box's text; the credit line is a build setting.
inline std::string aboutText() {
  return std::string("About ") + identity::kEffectName + "\n\nVersion " + identity::kVersionText + "\n\n" +
         VELTRAN_CREDIT_LINE;
}
