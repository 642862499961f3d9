// The real effect with its real editor, opened off-screen: a recording host, a recorder in place
// of the dialogs and the browser, the off-screen window to play the user on, and helpers for the
// preset folder (every file a test makes there is removed after it) and for reading back which
// frame of a picture strip the window shows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "PresetHome.h"
#include "controls/CButtonMenu.h"
#include "controls/CStaticText.h"
#include "editor/CHalvoEditor.h"
#include "editor/StatusText.h"
#include "formats/vst2/CHalvoVST.h"
#include "platform/OffscreenWindow.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetFolder.h"
#include "support/DialogRecorder.h"
#include "support/RecordingHost.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CMovieBitmap.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"

namespace editortest {

namespace fs = std::filesystem;

/// The effect's editor; on a system where the effect claims none, one made and attached here.
inline CHalvoEditor* editorOf(CHalvoVST& effect) {
  if (auto* editor = dynamic_cast<CHalvoEditor*>(effect.getEditor())) return editor;
  return new CHalvoEditor(&effect, effect.core());  // attaches itself; the effect deletes it
}

/// The strip frame that the window shows in r, found by comparing its pixels with each frame of
/// bitmap resource id; -1 if none matches.
inline int shownStripFrame(const CFrame& frame, const CRect& r, int bitmapId, int frames) {
  CBitmap* strip = new CBitmap(bitmapId);
  const int frameHeight = strip->getHeight() / frames;
  int found = -1;
  for (int f = 0; f < frames && found < 0; ++f) {
    bool same = true;
    for (int y = r.top; y < r.bottom && same; ++y)
      for (int x = r.left; x < r.right && same; ++x)
        same = frame.getPixels().at(x, y) == strip->getPixels().at(x - r.left, f * frameHeight + y - r.top);
    if (same) found = f;
  }
  strip->forget();
  return found;
}

class EditorTest : public testing::Test {
protected:
  EditorTest() {
    usePrivatePresetHome();
    char path[256];
    if (buildPresetFolder("Veltran", path)) folder = path;
    before = presetFiles();
    editordialogs::setRecorder(&dialogs);
    effect = new CHalvoVST(RecordingHost::callback);
    editor = editorOf(*effect);
  }
  ~EditorTest() override {
    delete effect;
    editordialogs::setRecorder(nullptr);
    std::error_code ignored;
    for (const std::string& name : presetFiles())
      if (!before.count(name)) {
        fs::permissions(fs::path(folder) / name, fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(fs::path(folder) / name, ignored);
      }
  }

  void openEditor() {
    ASSERT_TRUE(editor->open(nullptr));
    window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
  }
  CFrame& frame() { return *editor->getFrame(); }

  /// The preset folder's file names.
  std::set<std::string> presetFiles() const {
    std::set<std::string> names;
    std::error_code error;
    if (folder.empty()) return names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      names.insert(it->path().filename().string());
    return names;
  }
  /// Writes a preset file called fileName holding a record named name with values i / 10 + shift.
  void writePreset(const std::string& fileName, const char* name, float shift = 0.0f) {
    float values[kNumParameters];
    for (int i = 0; i < kNumParameters; ++i) values[i] = i / 10.0f + shift;
    writePresetValues(fileName, name, values);
  }
  void writePresetValues(const std::string& fileName, const char* name, const float* values) {
    PresetRecord record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.name, name, sizeof record.name - 1);
    std::memcpy(record.values, values, sizeof record.values);
    unsigned char bytes[kPresetFileSize];
    encodePresetFile(record, bytes);
    std::ofstream(fs::path(folder) / fileName, std::ios::binary)
        .write(reinterpret_cast<char*>(bytes), sizeof bytes);
  }
  /// The record stored in preset file fileName, read back through a spare record of the effect.
  PresetRecord readPreset(const std::string& fileName) {
    PresetRecord record{};
    const int spare = kNumPresetRecords - 1;
    if (effect->loadPresetFile(spare, (folder + fileName).c_str()))
      record = effect->core().programStore().getRecord(spare);
    return record;
  }

  /// Chooses entry index of menu through the window: the click pops it up, the answer is given.
  void choose(COptionMenu* menu, int index) {
    window->setNextMenuAnswer(index);
    const CRect& r = menu->getViewSize();
    window->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::vector<std::string> entriesOf(const COptionMenu* menu) const {
    std::vector<std::string> entries;
    char text[256];
    for (int i = 0; menu->getEntry(i, text); ++i) entries.emplace_back(text);
    return entries;
  }
  std::string programName() {
    char name[256] = {};
    effect->getProgramName(name);
    return name;
  }
  /// The status line's text as it draws now.
  std::string statusText() {
    char text[256] = {};
    formatStatusText(editor->statusDisplay->getValue(), text, &editor->statusIndex);
    return text;
  }

  RecordingHost host;
  editordialogs::Recorder dialogs;
  std::string folder;
  std::set<std::string> before;
  CHalvoVST* effect = nullptr;
  CHalvoEditor* editor = nullptr;
  OffscreenWindow* window = nullptr;
};

}  // namespace editortest
