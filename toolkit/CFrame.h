// The editor's window: owns the views, draws them into its frame buffer and has the window
// backend show it. Later views lie on top of earlier ones, for drawing and for clicks.
//
// At a scale (125% to 200%) the window is that much larger and the views keep their 100% layout:
// the frame draws them at 2x (CDrawContext's drawScale) and, below 200%, shrinks the drawing to
// the window by area (CAreaScaler); the mouse comes back to the views in their units, so a drag
// of 200 units is 400 window pixels at 200% and covers the same distance on the screen.
//
// Drawing happens only in idle() on the UI thread. setDirty and the views' values may be changed
// from other threads; they only mark what the next idle redraws.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/LifeToken.h"
#include "platform/WindowBackend.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CPixelBuffer.h"
#include "toolkit/CRect.h"

class AEffGUIEditor;
class CAreaScaler;
class CBitmap;
class CView;

class CFrame : private WindowEvents {
public:
  /// Opens the window: a child of parentWindow (the host's window handle), or an off-screen one if
  /// parentWindow is null. editor (may be null) receives the controls' edit gestures.
  /// scalePercent: 100, or 125 to 200 (others are taken as the nearest of those).
  CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor, int scalePercent = 100);
  /// Closes the window, deletes every view and drops the background.
  ~CFrame() override;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;

  /// Takes a reference to bitmap; it is drawn at (0, 0) under every view.
  void setBackground(CBitmap* bitmap);
  CBitmap* getBackground() const { return background; }
  /// The frame owns view from now on and deletes it with itself.
  bool addView(CView* view);
  int getNbViews() const { return static_cast<int>(views.size()); }
  CView* getView(int index) const;

  /// true: the whole frame is redrawn at the next idle. Any thread.
  void setDirty(bool value = true) { dirty.store(value, std::memory_order_relaxed); }
  bool isDirty() const { return dirty.load(std::memory_order_relaxed); }
  /// Redraws the whole frame if it is dirty, else every view that is dirty, and shows the result.
  void idle();

  /// Runs a pop-up menu with its top-left corner at where (frame pixels); "-" items are separators,
  /// item checked (-1: none) has a check mark. The system's own menu where it has one, else the
  /// toolkit's (CPopupMenuView) at the frame's scale. Returns the chosen index or -1.
  int popupMenu(const std::vector<std::string>& items, const CPoint& where, int checked = -1);

  AEffGUIEditor* getEditor() const { return editor; }
  /// The frame's rectangle in the views' units (the 100% layout).
  const CRect& getViewSize() const { return size; }
  int getScalePercent() const { return scalePercent; }
  /// The window's size in its pixels: the view size at the scale, rounded.
  int getWindowWidth() const { return pixels.getWidth(); }
  int getWindowHeight() const { return pixels.getHeight(); }
  /// A size in units as window pixels at scalePercent, rounded to the nearest.
  static int toWindowPixels(int units, int scalePercent) { return (units * scalePercent + 50) / 100; }
  /// The frame's scale for a wanted one: 100, 125, 150, 175 or 200, the nearest.
  static int supportedScale(int percent);
  CDrawContext* getDrawContext() { return &context; }
  const CPixelBuffer& getPixels() const { return pixels; }
  /// The native child window (HWND on Windows) that modal dialogs are owned by; null off-screen.
  void* getSystemWindow() const;
  /// The window system's side; an OffscreenWindow when the frame has no parent window.
  WindowBackend* getBackend() const { return backend.get(); }
  /// Tells whether the frame still exists after a call that may have closed the editor (a view's
  /// pop-up menu, during which the host's code runs).
  LifeToken::Watch watch() const { return life.watch(); }

private:
  bool onMouseDown(int x, int y, int input) override;
  void onMouseMoved(int x, int y, int input) override;
  void onMouseUp(int x, int y, int input) override;
  bool onMouseWheel(int x, int y, float notches, int input) override;
  /// The editor idles, and the host with it, as during a drag.
  void onModalIdle() override;

  /// Draws the background and every view overlapping area, clipped to area.
  void redraw(const CRect& area);
  /// A window pixel's coordinate in units.
  int toUnits(int windowPixel) const;

  CRect size;
  AEffGUIEditor* editor;
  int scalePercent;
  int drawScale;        // 1 at 100%, else 2
  CPixelBuffer pixels;  // declared before backend: the window shows these pixels until it is gone
  CPixelBuffer drawn;   // the 2x drawing below 200%, shrunk into pixels; empty otherwise
  CDrawContext context;
  std::unique_ptr<CAreaScaler> shrink;  // below 200%
  CBitmap* background = nullptr;
  std::vector<CView*> views;
  CView* mouseView = nullptr;  // the view tracking a drag
  std::atomic<bool> dirty{true};
  std::unique_ptr<WindowBackend> backend;
  LifeToken life;
};
