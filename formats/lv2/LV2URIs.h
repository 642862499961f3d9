// The LV2 names of the plug-in, its UI and its preset. Fixed for good: hosts store them in
// sessions, so they never follow a build setting such as the maker's site address.
#pragma once

namespace lv2uris {

inline constexpr char kPlugin[] = "urn:halvo:veltran";
inline constexpr char kUI[] = "urn:halvo:veltran#ui";
inline constexpr char kProject[] = "urn:halvo:veltran#project";
inline constexpr char kFactoryPreset[] = "urn:halvo:veltran#factory-setting";

/// The state record's key in a host's session (an atom:Chunk holding effect/StateRecord.h's bytes).
inline constexpr char kStateRecord[] = "urn:halvo:veltran#state";
/// The messages between the UI and the plug-in: an object of type kProgramNameMessage carries the
/// program name in its kProgramNameProperty; one of type kProgramNameRequest asks for it.
inline constexpr char kProgramNameMessage[] = "urn:halvo:veltran#ProgramName";
inline constexpr char kProgramNameRequest[] = "urn:halvo:veltran#ProgramNameRequest";
inline constexpr char kProgramNameProperty[] = "urn:halvo:veltran#programName";

/// The bundle's data files beside the manifest (the build names the two libraries).
inline constexpr char kPluginData[] = "Veltran.ttl";
inline constexpr char kPresetData[] = "presets.ttl";

}  // namespace lv2uris
