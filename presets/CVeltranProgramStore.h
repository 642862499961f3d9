// The program store: the factory program, the 512 program records (0 and 1 the working records,
// 2 on the presets read from the preset folder), the current record, the program name that the
// host reads and sets, and the preset files on disk. Applying a program goes through the effect
// (CVeltranProgramHost), which sets each parameter and tells the host.
//
// Threads: the program name may be read and set from any thread while another applies a
// program (it is copied under a lock of its own; the audio thread never touches the store).
// Everything else runs on the editor's ui thread, or during construction.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "parameters/ParameterDefinitions.h"
#include "platform/PresetFileSystem.h"
#include "presets/CVeltranProgramHost.h"
#include "presets/PresetRecord.h"

constexpr int kNumPresetRecords = 512;

/// How a save ended, and why it wrote nothing.
struct SaveOutcome {
  enum Reason {
    kSaved,
    kEmptyName,          // nothing of the name is left for the preset (it starts with '.')
    kFolderUnavailable,  // the preset folder could not be found or created (system says why)
    kPathTooLong,        // the folder plus the file name would pass 255 characters
    kWriteFailed,        // the file could not be written (system says why)
  };
  Reason reason = kSaved;
  presetfs::FileResult system;
  /// The preset folder, or the level of it that could not be created; may be empty.
  std::string folder;
  bool saved() const { return reason == kSaved; }
};

class CVeltranProgramStore {
public:
  /// Records 0 and 1 named "Untitled" with nine values 0 and tag 0, record 1 current, no presets
  /// until the folder is read, the factory program named "Factory Setting" with values 0 until
  /// the parameters' defaults arrive (setDefaultValue).
  explicit CVeltranProgramStore(CVeltranProgramHost& host);
  CVeltranProgramStore(const CVeltranProgramStore&) = delete;
  CVeltranProgramStore& operator=(const CVeltranProgramStore&) = delete;

  /// A parameter's normalised default: element index of record 0's and of the factory values.
  void setDefaultValue(int index, float value);

  // The program name. Any thread.
  void setProgramName(const char* name);
  void getProgramName(char* text) const;

  // The program operations.
  void loadFactoryProgram();
  /// Makes record index current and applies it; nothing unless 2 <= index < the preset count.
  void selectPreset(int index);
  void setPresetName(const char* name);
  void getPresetName(char* text) const;
  bool getPresetNameIndexed(int index, char* text) const;
  int getCurrentPreset() const { return currentPreset; }
  void nextPreset();
  void previousPreset();
  /// The records in use: 0, or 2 + the number of presets read.
  int getPresetCount() const { return presetCount; }
  /// Record index (0 to 511); records past the first reading of the folder read as zeros.
  const PresetRecord& getRecord(int index) const;
  const float* getFactoryValues() const { return factoryValues; }

  // The preset files.
  /// Writes the current settings as path + ".prg": path is the preset folder followed by the
  /// typed name, in a writable 256-character buffer that afterwards holds the file's path. The
  /// record's name and the program name change only when the file was written.
  SaveOutcome savePresetFile(char* path);
  /// Reads the preset file at path into record index (0 to 511); false if it is no preset file.
  bool loadPresetFile(int index, const char* path);
  /// Reads every preset file of folder (ending with the separator) into records 2, 3, ...;
  /// returns 2 + the number read, or 0 when none was.
  int loadPresetFolder(const char* folder);

  // What the editor asks for.
  /// Finds or creates the preset folder and reads it: the preset count afterwards (0 when the
  /// folder can't be had).
  int reloadPresetFolder();
  /// Saves the current settings under a name the user typed, in the preset folder.
  SaveOutcome savePreset(const char* typedName);
  /// The preset folder as last built (empty before the first reading).
  const char* getPresetFolder() const { return presetFolder; }

protected:
  /// Applies nine values and a name: each parameter set and reported (but for values the
  /// parameter refuses), the program name, a display update, the editor's preset name.
  void applyProgram(const float* values, const char* name);
  /// Records 2 to 511 exist from the first reading of the folder on: an instance that never
  /// opens its editor keeps only the two working records.
  void ensureAllRecords();

  CVeltranProgramHost& host;
  char factoryName[32];
  float factoryValues[kNumParameters];
  char presetFolder[256];
  int presetCount = 0;
  int currentPreset = 1;
  mutable std::mutex programNameLock;
  char programName[32];
  std::vector<PresetRecord> presetRecords;
};
