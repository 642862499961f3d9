// A top-level window of the plug-in's own, for hosts that show a UI in a window the plug-in makes
// instead of embedding it (LV2's ui:showInterface): the editor then opens as a child of this
// window, as it would in a host's. Fixed size, a title, and a close box that the owner learns of
// when it asks. One implementation per window system; where there is none, open gives null.
//
// Thread rule: the host's UI thread, like the editor. The window lives on a connection of its own
// to the window system, which nothing else touches.
#pragma once

#include <memory>

class TopLevelWindow {
public:
  /// A shown window of width x height, or null when there is no window system to show it on.
  static std::unique_ptr<TopLevelWindow> open(const char* title, int width, int height);
  virtual ~TopLevelWindow() = default;

  /// The native window (an X window id as a pointer-sized integer), the parent an editor opens in.
  virtual void* parentHandle() const = 0;
  /// Reads the events that arrived since the last call: true once the user has asked the window
  /// manager to close the window.
  virtual bool closeRequested() = 0;
};
