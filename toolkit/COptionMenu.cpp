#include "toolkit/COptionMenu.h"

#include <cmath>
#include <cstring>

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* bgWhenClick, long style)
    : CParamDisplay(size, background, style), bgWhenClick(bgWhenClick) {
  setListener(listener);
  setTag(tag);
  if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
  if (bgWhenClick) bgWhenClick->forget();
}

void COptionMenu::draw(CDrawContext* context) {
  char text[kTextSize] = {};
  getCurrent(text);
  drawWithText(context, text);
}

bool COptionMenu::addEntry(const char* text, long index) {
  if (!text) return false;
  std::string entry(text, strnlen(text, kMaxEntryLength));
  if (index < 0 || index >= getNbEntries())
    entries.push_back(std::move(entry));
  else
    entries.insert(entries.begin() + index, std::move(entry));
  setDirty(true);
  return true;
}

void COptionMenu::removeAllEntry() {
  entries.clear();
  checked = -1;
  setDirty(true);
}

long COptionMenu::getCurrent(char* text) const {
  const float v = getValue();
  const long current = std::isfinite(v) ? static_cast<long>(v) : 0;
  if (text && !getEntry(current, text)) text[0] = 0;
  return current;
}

bool COptionMenu::getEntry(long index, char* text) const {
  if (!text || index < 0 || index >= getNbEntries()) return false;
  const std::string& entry = entries[static_cast<size_t>(index)];
  std::memcpy(text, entry.c_str(), entry.size() + 1);
  return true;
}

bool COptionMenu::onMouseDown(const CPoint&, long buttons) {
  if (!(buttons & (kLButton | kRButton)) || !frame || entries.empty()) return false;
  if (modifierClickTaken(buttons)) return false;
  const CPoint where(size.left, (style & kPopupStyle) ? size.top : size.bottom);
  // The host's code runs while the menu waits (Windows): it may close the editor, this menu with it.
  const LifeToken::Watch frameWatch = frame->watch();
  const int chosen = frame->popupMenu(entries, where, static_cast<int>(checked));
  if (!frameWatch.alive()) return false;
  if (chosen < 0 || chosen >= getNbEntries() || entries[static_cast<size_t>(chosen)] == "-") return false;
  setValue(static_cast<float>(chosen));
  notify();
  return false;
}
