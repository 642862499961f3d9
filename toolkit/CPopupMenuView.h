// The toolkit's own pop-up menu, for window systems without one (X11): a CMenuLayout drawn on the
// window's pop-up surface, chosen by a click on an entry (after the pointer moved, or with a press
// inside the menu: the release of the click that opened it chooses nothing), or by the arrow keys,
// Home, End and Return or Space; Escape or a click outside closes it without a choice.
//
// Thread rule: the editor's window thread; run() returns when the user has chosen.
#pragma once

#include <string>
#include <vector>

#include "platform/ModalSurface.h"
#include "toolkit/CMenuLayout.h"
#include "toolkit/CPixelBuffer.h"

class WindowBackend;

class CPopupMenuView : private SurfaceEvents {
public:
  /// checked: the entry with a check mark (-1: none); scalePercent: the menu's size (the editor's).
  explicit CPopupMenuView(const std::vector<std::string>& items, int checked = -1, int scalePercent = 100);

  /// Shows the menu with its top-left corner at window point (x, y) of window and waits for the
  /// user. Returns the chosen entry, or -1 (also when the window offers no pop-up surface).
  int run(WindowBackend& window, int x, int y);

  // The user's side, as the surface reports it: for run() and for tests.
  void onSurfaceShown(int x, int y) override;
  void onSurfaceMouseDown(int x, int y, int button) override;
  void onSurfaceMouseMoved(int x, int y) override;
  void onSurfaceMouseUp(int x, int y, int button) override;
  void onSurfaceKey(SurfaceKey key, char typed) override;
  void onSurfaceCloseRequest() override;

  enum class Outcome { kOpen, kChosen, kDismissed };
  Outcome outcome() const { return state; }
  int highlighted() const { return lit; }
  const CPixelBuffer& picture() const { return pixels; }

private:
  void highlight(int index);
  void finish(Outcome how);

  CMenuLayout layout;
  CPixelBuffer pixels;
  ModalSurface* surface = nullptr;  // while run() shows the menu
  Outcome state = Outcome::kOpen;
  int lit = -1;
  bool armed = false;  // a release may choose: the pointer moved, or a button was pressed inside
  int startX = 0, startY = 0;
};
