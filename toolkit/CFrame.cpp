#include "toolkit/CFrame.h"

#include <algorithm>

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CAreaScaler.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CPopupMenuView.h"
#include "toolkit/CView.h"

int CFrame::supportedScale(int percent) {
  return percent <= 112 ? 100 : std::min((percent + 12) / 25 * 25, 200);
}

CFrame::CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor, int scale)
    : size(0, 0, std::max(size.width(), 0), std::max(size.height(), 0)),
      editor(editor),
      scalePercent(supportedScale(scale)),
      drawScale(scalePercent == 100 ? 1 : 2),
      pixels(toWindowPixels(this->size.width(), scalePercent),
             toWindowPixels(this->size.height(), scalePercent)),
      drawn(scalePercent % 100 ? this->size.width() * 2 : 0,
            scalePercent % 100 ? this->size.height() * 2 : 0),
      context(drawn.isEmpty() ? pixels : drawn, drawScale),
      backend(
          WindowBackend::create(parentWindow, pixels.getWidth(), pixels.getHeight(), pixels.data(), this)) {
  if (!drawn.isEmpty())
    shrink = std::make_unique<CAreaScaler>(drawn.getWidth(), drawn.getHeight(), pixels.getWidth(),
                                           pixels.getHeight());
}

CFrame::~CFrame() {
  backend.reset();
  for (CView* view : views) delete view;
  views.clear();
  if (background) background->forget();
}

void CFrame::setBackground(CBitmap* bitmap) {
  if (bitmap) bitmap->remember();
  if (background) background->forget();
  background = bitmap;
  setDirty(true);
}

bool CFrame::addView(CView* view) {
  if (!view) return false;
  view->attached(this);
  views.push_back(view);
  return true;
}

CView* CFrame::getView(int index) const {
  return index >= 0 && index < getNbViews() ? views[static_cast<size_t>(index)] : nullptr;
}

void CFrame::redraw(const CRect& area) {
  context.setClipRect(area);
  const CRect visible = context.getClipRect();
  if (visible.isEmpty()) return;
  // Parts that the background does not cover show black (it is drawn opaque).
  const bool covered =
      background && background->getWidth() >= visible.right && background->getHeight() >= visible.bottom;
  if (!covered) {
    context.setFillColor(kBlackCColor);
    context.fillRect(CRect(visible.left - 1, visible.top - 1, visible.right, visible.bottom));
  }
  if (background) context.drawBitmap(*background, size, CPoint(0, 0));
  for (CView* view : views) {
    const CRect drawn = view->getDrawnArea();
    if (!drawn.rectOverlap(visible)) continue;
    context.setClipRect(drawn.intersection(visible));
    view->draw(&context);
  }
  context.setClipRect(visible);
  CRect shown(visible.left * drawScale, visible.top * drawScale, visible.right * drawScale,
              visible.bottom * drawScale);
  if (shrink) {
    shown = shrink->targetAreaOf(shown);
    shrink->scale(drawn, pixels, shown);
  }
  backend->invalidate(shown.left, shown.top, shown.right, shown.bottom);
}

int CFrame::toUnits(int windowPixel) const {
  // Rounded down, also left of and above the window (a drag goes on outside it).
  const int scaled = windowPixel * 100;
  return scaled >= 0 ? scaled / scalePercent : -((-scaled + scalePercent - 1) / scalePercent);
}

void CFrame::idle() {
  if (dirty.exchange(false, std::memory_order_relaxed)) {
    for (CView* view : views) view->setDirty(false);
    redraw(size);
  } else {
    for (CView* view : views)
      if (view->isDirty()) {
        // Clean before drawing: a value that changes while the view draws is drawn again next idle.
        view->setDirty(false);
        redraw(view->getDrawnArea());
      }
  }
  context.resetClipRect();
  backend->flush();
}

int CFrame::popupMenu(const std::vector<std::string>& items, const CPoint& where, int checked) {
  const int x = toWindowPixels(where.x, scalePercent), y = toWindowPixels(where.y, scalePercent);
  const int chosen = backend->popupMenu(items, checked, x, y);
  if (chosen != WindowBackend::kNoNativeMenu) return chosen;
  // No menu of the system's own (X11): the toolkit's, on the window's pop-up surface, as large as
  // the window's scale makes the editor.
  return CPopupMenuView(items, checked, scalePercent).run(*backend, x, y);
}

void* CFrame::getSystemWindow() const {
  return backend ? backend->nativeHandle() : nullptr;
}

bool CFrame::onMouseDown(int x, int y, int input) {
  // Another button during a drag belongs to that drag: starting a second gesture would leave the
  // first without its endEdit.
  if (mouseView) return true;
  const CPoint where(toUnits(x), toUnits(y));
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    CView* view = *it;
    if (!view->takesClicks() || !view->getViewSize().pointInside(where)) continue;
    // A click may run a menu and a dialog, and the host may close the editor meanwhile (or the
    // effect): then this frame is gone when the view returns.
    const LifeToken::Watch frameWatch = life.watch();
    const bool tracks = view->onMouseDown(where, input);
    if (!frameWatch.alive()) return false;
    mouseView = tracks ? view : nullptr;
    // Show the click's effect now rather than at the host's next idle.
    idle();
    return tracks;
  }
  return false;
}

void CFrame::onMouseMoved(int x, int y, int input) {
  if (!mouseView) return;
  // The host hears of every move (automation), and may close the editor there.
  const LifeToken::Watch frameWatch = life.watch();
  mouseView->onMouseMoved(CPoint(toUnits(x), toUnits(y)), input);
  if (!frameWatch.alive()) return;
  // The dragged control follows the pointer at once, and the editor's idle (meters) and the host
  // keep running during the drag.
  if (editor)
    editor->doIdleStuff();
  else
    idle();
}

void CFrame::onMouseUp(int x, int y, int input) {
  CView* view = mouseView;
  mouseView = nullptr;
  if (!view) return;
  const LifeToken::Watch frameWatch = life.watch();
  view->onMouseUp(CPoint(toUnits(x), toUnits(y)), input);
  if (frameWatch.alive()) idle();
}

bool CFrame::onMouseWheel(int x, int y, float notches, int input) {
  // During a drag the dragged control has the gesture; a wheel must not open a second one. The
  // wheel is still taken, so the host does not scroll under the drag.
  if (mouseView) return true;
  const CPoint where(toUnits(x), toUnits(y));
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    CView* view = *it;
    if (!view->takesClicks() || !view->getViewSize().pointInside(where)) continue;
    // The control under the pointer, as for a click: one that ignores the wheel does not hand it
    // to the controls below.
    const LifeToken::Watch frameWatch = life.watch();
    const bool used = view->onMouseWheel(where, notches, input);
    if (used && frameWatch.alive()) idle();
    return used;
  }
  return false;
}

void CFrame::onModalIdle() {
  if (editor)
    editor->doIdleStuff();
  else
    idle();
}
