// What the editor tells the user when a save wrote nothing: a message of its own words, made from
// the program store's outcome and the system's reason.
#pragma once

#include <string>

#include "presets/CVeltranProgramStore.h"

/// "The preset could not be saved.", the folder, and the reason in words. extraAccessHint, when
/// given and the system denied access, follows as a line of its own (on Windows: how the preset
/// folder is prepared for standard users).
std::string saveFailureText(const SaveOutcome& outcome, const char* extraAccessHint = nullptr);
