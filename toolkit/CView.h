// The base of everything a frame shows: a rectangle in frame pixels, an optional background
// bitmap with the point of it to start drawing from, and a dirty flag. The frame owns its views.
#pragma once

#include <atomic>

#include "platform/WindowBackend.h"
#include "toolkit/CRect.h"

class CBitmap;
class CDrawContext;
class CFrame;

/// Mouse buttons and modifier keys of a mouse event (the same bits as the window backends').
enum CButton : long {
  kLButton = kWindowLeftButton,
  kMButton = kWindowMiddleButton,
  kRButton = kWindowRightButton,
  kShift = kWindowShift,
  kControl = kWindowControl,
  kAlt = kWindowAlt,
};

class CView {
public:
  explicit CView(const CRect& size);
  /// Drops the reference to the background bitmap.
  virtual ~CView();
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  /// Draws the view into context (whose clip rectangle the frame has set). The base draws nothing.
  virtual void draw(CDrawContext* context);

  /// A button went down inside the view. Returning true makes the view track the drag: it gets
  /// every move and the release, wherever the pointer goes. Returning false lets the click fall to
  /// the views below when the view does nothing with clicks (the base).
  virtual bool onMouseDown(const CPoint& where, long buttons);
  virtual void onMouseMoved(const CPoint& where, long buttons);
  virtual void onMouseUp(const CPoint& where, long buttons);
  /// The wheel turned by notches (> 0 away from the user; parts of a notch from fine wheels) over
  /// the view, with the modifier keys in buttons. Returns whether the view used it; the base does
  /// not, and the wheel goes on to the host's window.
  virtual bool onMouseWheel(const CPoint& where, float notches, long buttons);
  /// Whether the view takes clicks at all; views that only show something return false.
  virtual bool takesClicks() const { return false; }

  /// Whether the frame must redraw the view at the next idle. May be asked from any thread.
  virtual bool isDirty() const { return dirty.load(std::memory_order_relaxed); }
  /// true: redraw at the next idle; false: the view is up to date (the frame calls this after drawing).
  virtual void setDirty(bool value = true) { dirty.store(value, std::memory_order_relaxed); }

  const CRect& getViewSize() const { return size; }
  /// The pixels that draw may touch, which the frame clips to and redraws: the view's rectangle
  /// unless a view draws beyond it.
  virtual CRect getDrawnArea() const { return size; }
  void setViewSize(const CRect& rect);
  /// Takes a reference to bitmap and drops the one to the previous background.
  void setBackground(CBitmap* bitmap);
  CBitmap* getBackground() const { return background; }
  void setBackOffset(const CPoint& offset) { backOffset = offset; }
  const CPoint& getBackOffset() const { return backOffset; }
  void setTransparency(bool value) { transparent = value; }
  bool getTransparency() const { return transparent; }

  CFrame* getFrame() const { return frame; }
  /// Called by the frame when it takes the view.
  void attached(CFrame* parent) { frame = parent; }

protected:
  CRect size;
  CFrame* frame = nullptr;
  CBitmap* background = nullptr;
  CPoint backOffset;
  bool transparent = false;
  std::atomic<bool> dirty{true};
};
