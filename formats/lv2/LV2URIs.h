// The LV2 names of the plug-in, its UI and its preset. Fixed for good: hosts store them in
// sessions, so they never follow a build setting such as the maker's site address.
#pragma once

namespace lv2uris {

inline constexpr char kPlugin[] = "urn:halvo:veltran";
inline constexpr char kUI[] = "urn:halvo:veltran#ui";
inline constexpr char kProject[] = "urn:halvo:veltran#project";
inline constexpr char kFactoryPreset[] = "urn:halvo:veltran#factory-setting";

/// The bundle's data files beside the manifest (the build names the two libraries).
inline constexpr char kPluginData[] = "Veltran.ttl";
inline constexpr char kPresetData[] = "presets.ttl";

}  // namespace lv2uris
