#include "controls/CButtonMenu.h"

#include "toolkit/CDrawContext.h"

CButtonMenu::CButtonMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* bgWhenClick, long style)
    : COptionMenu(size, listener, tag, background, bgWhenClick, style) {}

void CButtonMenu::draw(CDrawContext* context) {
  if (background && context) context->drawBitmap(*background, size, backOffset, transparent);
}
