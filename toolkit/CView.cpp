#include "toolkit/CView.h"

#include "toolkit/CBitmap.h"

CView::CView(const CRect& size) : size(size) {}

CView::~CView() {
  if (background) background->forget();
}

void CView::draw(CDrawContext*) {}

bool CView::onMouseDown(const CPoint&, long) {
  return false;
}
void CView::onMouseMoved(const CPoint&, long) {}
void CView::onMouseUp(const CPoint&, long) {}
bool CView::onMouseWheel(const CPoint&, float, long) {
  return false;
}

void CView::setViewSize(const CRect& rect) {
  size = rect;
  setDirty(true);
}

void CView::setBackground(CBitmap* bitmap) {
  if (bitmap) bitmap->remember();
  if (background) background->forget();
  background = bitmap;
  setDirty(true);
}
