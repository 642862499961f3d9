#include "toolkit/CPopupMenuView.h"

#include <cstdlib>

#include "platform/WindowBackend.h"

namespace {

// The pointer has to travel this far (pixels, in x plus y) before a release counts as a choice.
constexpr int kArmDistance = 3;

}  // namespace

CPopupMenuView::CPopupMenuView(const std::vector<std::string>& items, int checked, int scalePercent)
    : layout(items, checked, scalePercent), pixels(layout.width(), layout.height()) {
  layout.draw(pixels, lit);
}

int CPopupMenuView::run(WindowBackend& window, int x, int y) {
  if (layout.step(-1, 1) < 0) return -1;  // nothing to choose
  std::unique_ptr<ModalSurface> shown =
      window.openPopupSurface(x, y, pixels.getWidth(), pixels.getHeight(), pixels.data(), this);
  if (!shown) return -1;
  surface = shown.get();
  const bool ended = shown->run();
  surface = nullptr;
  return ended && state == Outcome::kChosen ? lit : -1;
}

void CPopupMenuView::finish(Outcome how) {
  state = how;
  if (surface) surface->endModal();
}

void CPopupMenuView::highlight(int index) {
  if (index == lit) return;
  lit = index;
  layout.draw(pixels, lit);
  if (surface) surface->present();
}

void CPopupMenuView::onSurfaceShown(int x, int y) {
  startX = x;
  startY = y;
}

void CPopupMenuView::onSurfaceMouseMoved(int x, int y) {
  if (state != Outcome::kOpen) return;
  if (std::abs(x - startX) + std::abs(y - startY) >= layout.scaled(kArmDistance)) armed = true;
  highlight(layout.itemAt(x, y));
}

void CPopupMenuView::onSurfaceMouseDown(int x, int y, int) {
  if (state != Outcome::kOpen) return;
  const bool inside = x >= 0 && y >= 0 && x < layout.width() && y < layout.height();
  if (!inside) {
    finish(Outcome::kDismissed);
    return;
  }
  armed = true;
  highlight(layout.itemAt(x, y));
}

void CPopupMenuView::onSurfaceMouseUp(int x, int y, int) {
  if (state != Outcome::kOpen || !armed) return;
  const int item = layout.itemAt(x, y);
  if (item < 0) return;
  highlight(item);
  finish(Outcome::kChosen);
}

void CPopupMenuView::onSurfaceKey(SurfaceKey key, char) {
  if (state != Outcome::kOpen) return;
  switch (key) {
    case SurfaceKey::kDown:
      highlight(layout.step(lit, 1));
      break;
    case SurfaceKey::kUp:
      highlight(layout.step(lit, -1));
      break;
    case SurfaceKey::kHome:
      highlight(layout.step(-1, 1));
      break;
    case SurfaceKey::kEnd:
      highlight(layout.step(-1, -1));
      break;
    case SurfaceKey::kReturn:
    case SurfaceKey::kSpace:
      if (layout.isChoosable(lit)) finish(Outcome::kChosen);
      break;
    case SurfaceKey::kEscape:
      finish(Outcome::kDismissed);
      break;
    default:
      break;
  }
}

void CPopupMenuView::onSurfaceCloseRequest() {
  finish(Outcome::kDismissed);
}
