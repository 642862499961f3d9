#include <gtest/gtest.h>

#include <string>

#include "editor/SaveFailureText.h"

namespace {

SaveOutcome outcome(SaveOutcome::Reason reason, presetfs::FileError error = presetfs::FileError::none,
                    int code = 0) {
  SaveOutcome o;
  o.reason = reason;
  o.system = {error, code};
  o.folder = "/data/Halvo/Plug-In Settings/Veltran/";
  return o;
}

TEST(SaveFailureText, EachCauseInWords) {
  using presetfs::FileError;
  const struct {
    SaveOutcome outcome;
    const char* reason;
  } cases[] = {
      {outcome(SaveOutcome::kWriteFailed, FileError::accessDenied, 13), "Access was denied"},
      {outcome(SaveOutcome::kFolderUnavailable, FileError::accessDenied, 5), "Access was denied"},
      {outcome(SaveOutcome::kWriteFailed, FileError::diskFull, 28), "The disk is full."},
      {outcome(SaveOutcome::kPathTooLong), "would pass 255 characters"},
      {outcome(SaveOutcome::kEmptyName), "must not begin with a dot"},
      {outcome(SaveOutcome::kFolderUnavailable, FileError::notFound, 2), "does not exist"},
      {outcome(SaveOutcome::kWriteFailed, FileError::readOnly), "read-only"},
      {outcome(SaveOutcome::kFolderUnavailable, FileError::notAFolder, 17),
       "A file stands where this folder belongs."},
      {outcome(SaveOutcome::kWriteFailed, FileError::other, 1234), "error 1234."},
  };
  for (const auto& c : cases) {
    const std::string text = saveFailureText(c.outcome, "Ask the installer.");
    EXPECT_EQ(
        text.rfind("The preset could not be saved.\n\nFolder: /data/Halvo/Plug-In Settings/Veltran/\n\n", 0),
        0u)
        << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    // The hint follows a denied access only.
    EXPECT_EQ(text.find("Ask the installer.") != std::string::npos,
              c.outcome.system.error == presetfs::FileError::accessDenied)
        << text;
  }
  EXPECT_EQ(saveFailureText(outcome(SaveOutcome::kWriteFailed, presetfs::FileError::accessDenied), ""),
            saveFailureText(outcome(SaveOutcome::kWriteFailed, presetfs::FileError::accessDenied)));
}

}  // namespace
