// What the two window-system test hosts (tests/x11/X11Host.cpp, tests/toolkit/win32/GuiHost.cpp)
// share: the log their driver scripts read, a host callback that logs the edit gestures and the
// automation, the command file a script steers them with, and the stand-in editor that shows the
// editor's face with contents of its own (toolkit/DemoFace.h, built from the editor's layout) in a
// frame of its own and logs its controls' reports.
//
// Log lines: "HOST BEGIN|END tag", "AUTOMATE index value", "VALUE tag value", "CHOSEN index text"
// (a choice from the face's preset menu), and from the hosts' own watchers "MENU SHOWN",
// "MENU CLOSED", "DIALOG SHOWN caption", "DIALOG CLOSED caption".
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "bindings/vst2/AudioEffectX.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CControlListener.h"
#include "toolkit/CFrame.h"
#include "toolkit/DemoFace.h"

namespace face_host {

/// The log file (set by main) and the lock of its lines: the watchers log from their own threads.
inline FILE*& logFile() {
  static FILE* file = nullptr;
  return file;
}

inline void logLine(const char* format, ...) {
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  if (!logFile()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(logFile(), format, args);
  va_end(args);
  std::fputc('\n', logFile());
  std::fflush(logFile());
}

inline VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                          float opt) {
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterAutomate:
      logLine("AUTOMATE %d %.4f", static_cast<int>(index), static_cast<double>(opt));
      return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      logLine("HOST %s %d", opcode == audioMasterBeginEdit ? "BEGIN" : "END", static_cast<int>(index));
      return 0;
    default:
      return 0;
  }
}

/// The next command of the script (the file's first word), or "" while there is none; the file is
/// removed once read. A script writes it under another name and renames it into place.
inline std::string readCommand(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  char word[64] = {};
  const size_t n = std::fread(word, 1, sizeof word - 1, f);
  std::fclose(f);
  if (n == 0) return {};  // still being written
  std::remove(path.c_str());
  return word;
}

/// A bare effect for the face: nine parameters, no audio.
class FaceEffect : public AudioEffectX {
public:
  FaceEffect() : AudioEffectX(hostCallback, 1, 9) {}
  void processReplacing(float**, float**, VstInt32) override {}
};

/// The face in an editor of its own, whose controls automate the bare effect.
class FaceEditor : public AEffGUIEditor, public CControlListener {
public:
  explicit FaceEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
    rect.right = 660;
    rect.bottom = 289;
  }
  bool open(void* parent) override {
    AEffGUIEditor::open(parent);
    delete frame;  // opened twice: the first window goes
    face = demo_face::build(parent, this, this);
    frame = face.frame;
    return true;
  }
  void close() override {
    delete frame;
    frame = nullptr;
    AEffGUIEditor::close();
  }
  void valueChanged(CDrawContext*, CControl* control) override {
    if (control == face.presetMenu) {
      char text[256];
      logLine("CHOSEN %ld %s", face.presetMenu->getCurrent(text), text);
    } else {
      logLine("VALUE %ld %.4f", control->getTag(), static_cast<double>(control->getValue()));
      if (control->getTag() < 9) effect->setParameterAutomated(control->getTag(), control->getValue());
    }
  }
  demo_face::Face face;
};

}  // namespace face_host
