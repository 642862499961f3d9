// The editor's VST3 view: the effect's CHalvoEditor inside the host's window (an HWND on Windows,
// an X11 window id on Linux), at the editor's scale (660 x 289 at 100%, one fixed size per scale:
// the host cannot drag it to another). The host's content scale (IPlugViewContentScaleSupport) is
// the editor's host scale; when the editor's size changes (that scale, the user's Size choice) the
// view asks the host through IPlugFrame::resizeView, and a host that refuses keeps the window at
// the size it has, the editor drawing at that. The editor does its work in its
// idle: on Linux the host's run loop calls it, through an event handler on the editor's X
// connection and a timer, so the view has no thread of its own; on Windows a timer of the host's
// message loop (EditorTimer) does. The view holds a reference to its effect, which owns the
// editor and outlives it.
//
// Main thread throughout, as the interface says.
#pragma once

#include "bindings/vst3/Vst3Object.h"
#include "bindings/vst3/Vst3View.h"

class CHalvoEditor;
class CVeltranVST3Effect;
class CVeltranVST3EditorTimer;

class CVeltranVST3View : public vst3::Vst3Object<vst3::IPlugView, vst3::IPlugViewContentScaleSupport,
                                                 vst3::linuxui::IEventHandler, vst3::linuxui::ITimerHandler> {
public:
  /// The editor's idle period, as VST 2.4 hosts idle their editors.
  static constexpr int kIdleMilliseconds = 30;

  CVeltranVST3View(CVeltranVST3Effect& effect, CHalvoEditor& editor);

  vst3::tresult VST3_API isPlatformTypeSupported(vst3::FIDString type) override;
  vst3::tresult VST3_API attached(void* parent, vst3::FIDString type) override;
  vst3::tresult VST3_API removed() override;
  vst3::tresult VST3_API onWheel(float) override { return vst3::kResultFalse; }
  vst3::tresult VST3_API onKeyDown(vst3::char16, vst3::int16, vst3::int16) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_API onKeyUp(vst3::char16, vst3::int16, vst3::int16) override {
    return vst3::kResultFalse;
  }
  /// The editor's size at its scale; while the view asks the host for a new size, that one.
  vst3::tresult VST3_API getSize(vst3::ViewRect* size) override;
  /// Only the editor's own size (or the one the view is asking for) is taken.
  vst3::tresult VST3_API onSize(vst3::ViewRect* newSize) override;
  vst3::tresult VST3_API onFocus(vst3::TBool) override { return vst3::kResultOk; }
  vst3::tresult VST3_API setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult VST3_API canResize() override { return vst3::kResultFalse; }
  /// Any rectangle becomes the editor's size at its scale, at the rectangle's top left.
  vst3::tresult VST3_API checkSizeConstraint(vst3::ViewRect* rect) override;

  /// The host's scale for the editor (1 is 100%): before the window opens getSize answers the
  /// new size; an open window follows at the editor's next idle, through resizeView.
  vst3::tresult VST3_API setContentScaleFactor(vst3::ScaleFactor factor) override;

  // The host's run loop (Linux): the editor's connection can be read, or its timer is due.
  void VST3_API onFDIsSet(vst3::linuxui::FileDescriptor) override;
  void VST3_API onTimer() override;

private:
  ~CVeltranVST3View() override;
  void stopIdle();
  /// The editor's requestWindowSize: resizeView through the frame, true if the host agreed.
  bool askHostForSize(int width, int height);

  CVeltranVST3Effect& effect;
  CHalvoEditor& editor;
  vst3::IPlugFrame* frame = nullptr;  // the host's, not counted: it outlives the view's attachment
  vst3::linuxui::IRunLoop* runLoop = nullptr;
  bool handlerRegistered = false, timerRegistered = false;
  CVeltranVST3EditorTimer* timer = nullptr;  // Windows
  /// The size being asked for, inside resizeView (the host may ask getSize and call onSize there).
  bool resizing = false;
  vst3::ViewRect asked{};
};
