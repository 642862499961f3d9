// A pop-up menu on X11: an override-redirect window at a screen point, drawn by X11MenuLayout,
// holding the pointer and keyboard grabs while it runs. Chosen by a click on an entry (after the
// pointer moved, or with a press inside the menu: the release of the click that opened it chooses
// nothing), or by the arrow keys and Return; Escape or a click outside closes it without a choice.
//
// Thread rule: the thread that owns the Display; run() is a modal loop on that thread.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/X11MenuLayout.h"

class X11PopupMenu {
public:
  X11PopupMenu(Display* display, const std::vector<std::string>& items);

  /// Shows the menu with its top-left corner at (rootX, rootY) (moved up or left where it would
  /// leave the screen) and waits for the user. Every event of the display that is not the menu's
  /// goes to otherEvents meanwhile. Returns the chosen entry, or -1.
  int run(int rootX, int rootY, const std::function<void(XEvent&)>& otherEvents);

private:
  enum class Outcome { Open, Chosen, Dismissed };
  Outcome handle(const XEvent& event);
  void highlight(int index);
  void repaint();
  bool grab();

  Display* display;
  X11MenuLayout layout;
  CPixelBuffer picture;
  Window window = 0;
  GC gc = nullptr;
  int highlighted = -1;
  bool armed = false;  // a release may choose: the pointer moved, or a button was pressed inside
  int startX = 0, startY = 0;
};
