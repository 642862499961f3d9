// The editor's window: IPlugView (the plug-in's) inside an IPlugFrame (the host's), and on Linux
// the host's run loop, through which the view watches its X connection and runs its timers
// instead of a thread of its own. Main thread throughout.
#pragma once

#include "bindings/vst3/Vst3Base.h"

#if defined(_WIN32)
#pragma pack(push, 8)
#endif

namespace vst3 {

struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};
static_assert(sizeof(ViewRect) == 16, "ViewRect layout");

/// The parent window types a view may be attached to: an HWND, or an X11 window id.
constexpr const char kPlatformTypeHWND[] = "HWND";
constexpr const char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

class IPlugFrame;

class IPlugView : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult VST3_API isPlatformTypeSupported(FIDString type) = 0;
  /// parent is the host's window of the given type; the view creates its own inside it.
  virtual tresult VST3_API attached(void* parent, FIDString type) = 0;
  virtual tresult VST3_API removed() = 0;
  virtual tresult VST3_API onWheel(float distance) = 0;
  virtual tresult VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_API getSize(ViewRect* size) = 0;
  virtual tresult VST3_API onSize(ViewRect* newSize) = 0;
  virtual tresult VST3_API onFocus(TBool state) = 0;
  /// Before attached; on Linux the frame also answers IRunLoop.
  virtual tresult VST3_API setFrame(IPlugFrame* frame) = 0;
  virtual tresult VST3_API canResize() = 0;
  virtual tresult VST3_API checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  /// The view asks for newSize; the host resizes its window, calls the view's onSize (inside this
  /// call or later) and answers kResultOk, or refuses with any other answer.
  virtual tresult VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

/// A float: 1 is 100%, 2 is 200%.
using ScaleFactor = float;
static_assert(sizeof(ScaleFactor) == 4, "ScaleFactor is a 32-bit float");

/// Asked of the view by hosts that scale their windows (on Windows and Linux, where the view's
/// window is in the system's pixels): the factor the view's content should be drawn at. The host
/// then asks getSize again, or the view asks resizeView.
class IPlugViewContentScaleSupport : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  virtual tresult VST3_API setContentScaleFactor(ScaleFactor factor) = 0;
};
// One method after FUnknown's three, no data: the table's fourth entry.
static_assert(sizeof(IPlugViewContentScaleSupport) == sizeof(void*), "an interface is its table pointer");

namespace linuxui {

using FileDescriptor = int;
using TimerInterval = uint64;

/// Called on the main thread when fd can be read.
class IEventHandler : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  virtual void VST3_API onFDIsSet(FileDescriptor fd) = 0;
};

/// Called on the main thread at each period of a registered timer.
class ITimerHandler : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void VST3_API onTimer() = 0;
};

/// The host's main loop, queried from the IPlugFrame.
class IRunLoop : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult VST3_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult VST3_API unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult VST3_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult VST3_API unregisterTimer(ITimerHandler* handler) = 0;
};

}  // namespace linuxui
}  // namespace vst3

#if defined(_WIN32)
#pragma pack(pop)
#endif
