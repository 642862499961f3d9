// A top-level X11 window of the UI's own, for hosts that show the UI through ui:showInterface
// instead of embedding it: the editor then opens as a child of this window, as it would in a host's.
// The window has a fixed size, the effect's name as its title, and a close box that the host learns
// of through the idle interface.
//
// Thread rule: the host's UI thread, like the editor. The window lives on a Display connection of
// its own, which nothing else touches.
#pragma once

#include <memory>

class CX11TopWindow {
public:
  /// A mapped window of width x height on the default display, or null when there is no display.
  static std::unique_ptr<CX11TopWindow> open(const char* title, int width, int height);
  ~CX11TopWindow();
  CX11TopWindow(const CX11TopWindow&) = delete;
  CX11TopWindow& operator=(const CX11TopWindow&) = delete;

  /// The X window id, as the parent that the editor's open takes.
  void* parentHandle() const;
  /// Reads the events that arrived since the last call: true once the user has asked the window
  /// manager to close the window.
  bool closeRequested();

private:
  struct Connection;
  explicit CX11TopWindow(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection;
};
