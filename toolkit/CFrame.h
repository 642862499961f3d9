// The editor's window: owns the views, draws them into its frame buffer and has the window
// backend show it. Later views lie on top of earlier ones, for drawing and for clicks.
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
class CBitmap;
class CView;

class CFrame : private WindowEvents {
public:
  /// Opens the window: a child of parentWindow (the host's window handle), or an off-screen one if
  /// parentWindow is null. editor (may be null) receives the controls' edit gestures.
  CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor);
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

  /// Runs a pop-up menu with its top-left corner at where (frame pixels); "-" items are separators.
  /// The system's own menu where it has one, else the toolkit's (CPopupMenuView). Returns the
  /// chosen index or -1.
  int popupMenu(const std::vector<std::string>& items, const CPoint& where);

  AEffGUIEditor* getEditor() const { return editor; }
  const CRect& getViewSize() const { return size; }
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

  CRect size;
  AEffGUIEditor* editor;
  CPixelBuffer pixels;  // declared before backend: the window shows these pixels until it is gone
  CDrawContext context;
  CBitmap* background = nullptr;
  std::vector<CView*> views;
  CView* mouseView = nullptr;  // the view tracking a drag
  std::atomic<bool> dirty{true};
  std::unique_ptr<WindowBackend> backend;
  LifeToken life;
};
