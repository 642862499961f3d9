// A pop-up menu that shows nothing but its background bitmap, so that it can lie as an invisible
// click area over button art painted into the window's background. Without a bitmap it draws
// nothing at all; menus, choices and notifications are COptionMenu's.
#pragma once

#include "toolkit/COptionMenu.h"

class CButtonMenu : public COptionMenu {
public:
  CButtonMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
              CBitmap* bgWhenClick, long style);

  void draw(CDrawContext* context) override;
};
