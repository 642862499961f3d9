// An off-screen editor for toolkit tests: a small effect with a stand-in editor whose frame has no
// parent window, a listener that logs its reports into the fake host's call list (so the order of
// beginEdit, reports and endEdit is visible), and picture strips whose frame i is painted in a
// colour that names i.
#pragma once

#include <gtest/gtest.h>

#include "bindings/vst2/AudioEffectX.h"
#include "platform/OffscreenWindow.h"
#include "support/RecordingHost.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CControl.h"
#include "toolkit/CControlListener.h"
#include "toolkit/CFrame.h"

namespace toolkit_test {

/// The opcode under which a listener report is logged among the host calls.
constexpr VstInt32 kReport = -1;
constexpr std::uint32_t kFrameBackground = 0xFF3C3C3Cu;  // (60, 60, 60)
constexpr int kFrameWidth = 200;
constexpr int kFrameHeight = 120;

class TestEffect : public AudioEffectX {
public:
  explicit TestEffect(audioMasterCallback host) : AudioEffectX(host, 1, 4) {}
  void processReplacing(float**, float**, VstInt32) override {}
};

class TestEditor : public AEffGUIEditor {
public:
  explicit TestEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
    rect.right = kFrameWidth;
    rect.bottom = kFrameHeight;
  }
  bool open(void* parent) override {
    AEffGUIEditor::open(parent);
    frame = new CFrame(CRect(0, 0, kFrameWidth, kFrameHeight), parent, this);
    CPixelBuffer grey(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) grey.set(x, y, kFrameBackground);
    CBitmap* background = new CBitmap(std::move(grey));
    frame->setBackground(background);
    background->forget();
    return true;
  }
  void close() override {
    delete frame;
    frame = nullptr;
    AEffGUIEditor::close();
  }
  int idles = 0;
  void idle() override {
    ++idles;
    AEffGUIEditor::idle();
  }
};

struct Report {
  long tag;
  float value;
};

class LoggingListener : public CControlListener {
public:
  explicit LoggingListener(RecordingHost& host) : host(host) {}
  void valueChanged(CDrawContext* context, CControl* control) override {
    EXPECT_NE(context, nullptr);
    reports.push_back({control->getTag(), control->getValue()});
    host.calls.push_back({kReport, static_cast<VstInt32>(control->getTag()), control->getValue()});
  }
  RecordingHost& host;
  std::vector<Report> reports;
};

/// A strip of frames of width x frameHeight; every pixel of frame i is (i, 77, 200).
inline CBitmap* makeStrip(int width, int frameHeight, int frames) {
  CPixelBuffer pixels(width, frameHeight * frames);
  for (int y = 0; y < pixels.getHeight(); ++y)
    for (int x = 0; x < width; ++x) pixels.set(x, y, 0xFF004DC8u | (std::uint32_t(y / frameHeight) << 16));
  return new CBitmap(std::move(pixels));
}

/// The strip frame shown at (x, y), or -1 if the pixel is not strip art.
inline int shownFrame(const CFrame& frame, int x, int y) {
  const std::uint32_t p = frame.getPixels().at(x, y);
  return (p & 0x0000FFFFu) == 0x4DC8u ? static_cast<int>((p >> 16) & 0xFF) : -1;
}

class ToolkitTest : public testing::Test {
protected:
  ToolkitTest() : effect(RecordingHost::callback), editor(new TestEditor(&effect)), listener(host) {
    editor->open(nullptr);
    frame = editor->getFrame();
    window = static_cast<OffscreenWindow*>(frame->getBackend());
  }

  /// Adds view to the frame and returns it.
  template <typename View>
  View* add(View* view) {
    frame->addView(view);
    return view;
  }
  /// The host calls and reports since the last call, as opcodes (kReport for a report).
  std::vector<VstInt32> takeCalls() {
    std::vector<VstInt32> out;
    for (const HostCall& c : host.calls)
      if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit || c.opcode == kReport)
        out.push_back(c.opcode);
    host.calls.clear();
    return out;
  }

  RecordingHost host;
  TestEffect effect;  // owns editor
  TestEditor* editor;
  LoggingListener listener;
  CFrame* frame = nullptr;
  OffscreenWindow* window = nullptr;
};

}  // namespace toolkit_test
