#include "editor/SaveFailureText.h"

#include <string>

namespace {

using presetfs::FileError;

struct ReasonText {
  FileError error;
  const char* text;
};

const ReasonText kSystemReasons[] = {
    {FileError::accessDenied, "Access was denied: this account may not write to the folder."},
    {FileError::diskFull, "The disk is full."},
    {FileError::pathTooLong, "The path would be too long for the system."},
    {FileError::notFound, "The folder does not exist and could not be created."},
    {FileError::readOnly, "A preset of that name is read-only."},
    {FileError::notAFolder, "A file stands where this folder belongs."},
};

std::string systemReason(const presetfs::FileResult& system) {
  for (const ReasonText& reason : kSystemReasons)
    if (reason.error == system.error) return reason.text;
  return "The system reported error " + std::to_string(system.systemCode) + ".";
}

std::string reasonOf(const SaveOutcome& outcome) {
  switch (outcome.reason) {
    case SaveOutcome::kEmptyName:
      return "The name leaves nothing for the preset: it must not begin with a dot.";
    case SaveOutcome::kPathTooLong:
      return "The folder and the name together would pass 255 characters: choose a shorter name.";
    case SaveOutcome::kFolderUnavailable:
    case SaveOutcome::kWriteFailed:
      return systemReason(outcome.system);
    case SaveOutcome::kSaved:
      break;
  }
  return "";
}

}  // namespace

std::string saveFailureText(const SaveOutcome& outcome, const char* extraAccessHint) {
  std::string text = "The preset could not be saved.\n\n";
  if (!outcome.folder.empty()) text += "Folder: " + outcome.folder + "\n\n";
  text += reasonOf(outcome);
  const bool denied =
      outcome.system.error == FileError::accessDenied &&
      (outcome.reason == SaveOutcome::kFolderUnavailable || outcome.reason == SaveOutcome::kWriteFailed);
  if (denied && extraAccessHint && extraAccessHint[0]) text += std::string("\n\n") + extraAccessHint;
  return text;
}
