// The messages on the LV2 edition's two message ports, and the names they need mapped: the
// program name travels from the UI to the plug-in when the user applies or saves a preset, and
// back when the UI asks for it (on opening, after a session restored the plug-in's state).
//
// Threads: mapping runs at instantiation; forging and reading are pure functions of their buffers
// (any thread, the audio thread included: no allocation, no lock).
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace lv2messages {

struct Urids {
  LV2_URID sequence, object, string, chunk, eventTransfer;
  LV2_URID nameMessage, nameRequest, nameProperty, stateRecord;
};

/// Maps the names with the host's urid:map, and readies forge with it; false when the host offers
/// none (the edition then sends no messages and stores no state).
bool mapUrids(const LV2_Feature* const* features, Urids& urids, LV2_Atom_Forge& forge);

enum class Kind { none, programName, request };

/// The name field's size: at most 31 characters and a NUL, as every program name.
constexpr int kNameSize = 32;

/// Forges a program-name message (name given) or a request (name null) into forge's buffer as
/// the body of an event or a whole atom. False when the buffer is too small.
bool forge(LV2_Atom_Forge& forge, const Urids& urids, const char* name);
/// What an atom is: a program-name message (its name copied into name, cut to 31 characters), a
/// request, or neither.
Kind read(const Urids& urids, const LV2_Atom* atom, char name[kNameSize]);

}  // namespace lv2messages
