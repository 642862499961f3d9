// A window without a screen: it keeps what the toolkit presents and lets a test play the user.
// Mouse events are injected, the next pop-up menu's answer is set in advance, and the pixels can be
// read back or written to a PNG file.
#pragma once

#include <string>
#include <vector>

#include "platform/LifeToken.h"
#include "platform/WindowBackend.h"

class OffscreenWindow : public WindowBackend {
public:
  OffscreenWindow(int width, int height, const std::uint32_t* pixels, WindowEvents* events);

  void invalidate(int left, int top, int right, int bottom) override;
  void flush() override;
  int popupMenu(const std::vector<std::string>& items, int checked, int x, int y) override;
  void* nativeHandle() override { return nullptr; }

  // The user's side. A press that starts a drag keeps delivering moves until the release. The
  // window may be gone when one returns (a click ran a menu or a dialog during which the host
  // closed the editor): then it reports false and a click or a drag goes no further.
  bool mouseDown(int x, int y, int input = kWindowLeftButton);
  void mouseMove(int x, int y, int input = kWindowLeftButton);
  void mouseUp(int x, int y, int input = kWindowLeftButton);
  void click(int x, int y, int input = kWindowLeftButton);
  /// Press at (x0, y0), move in steps of one pixel or less to (x1, y1), release there.
  void drag(int x0, int y0, int x1, int y1, int input = kWindowLeftButton);
  /// The wheel turned by notches (> 0 away from the user) at (x, y), with the modifier keys in
  /// input; returns whether the window used it.
  bool wheel(int x, int y, float notches, int input = 0);

  /// The index that the next pop-up menu returns (-1 = dismissed); used once, then -1 again.
  void setNextMenuAnswer(int index) { nextMenuAnswer = index; }
  struct MenuRequest {
    std::vector<std::string> items;
    int x, y;
    int checked;  // the item shown with a check mark, -1 for none
  };
  /// Every pop-up menu run so far, oldest first.
  const std::vector<MenuRequest>& menus() const { return menuLog; }

  /// Pixels shown by the last flush (a pixel invalidated but not flushed still shows its old value).
  std::uint32_t shownPixel(int x, int y) const { return shown[static_cast<size_t>(y) * width + x]; }
  int flushCount() const { return flushes; }
  /// Writes what is shown as an RGBA PNG; false if the file could not be written.
  bool writePng(const std::string& path) const;

private:
  int width, height;
  const std::uint32_t* pixels;
  WindowEvents* events;
  std::vector<std::uint32_t> shown;
  int dirtyLeft, dirtyTop, dirtyRight, dirtyBottom;
  bool dragging = false;
  int nextMenuAnswer = -1;
  std::vector<MenuRequest> menuLog;
  int flushes = 0;
  LifeToken life;
};
