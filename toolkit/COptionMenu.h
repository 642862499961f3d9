// A pop-up list of text entries ("-" is a separator). A left or right click opens the list below
// the control, or at its top edge with style kPopupStyle; choosing an entry sets the value to the
// entry's index (separators counted) and tells the listener. Drawn like a CParamDisplay showing
// the current entry's text.
#pragma once

#include <string>
#include <vector>

#include "toolkit/CParamDisplay.h"

/// Style bit: the list opens with its top-left corner at the control's top-left corner.
constexpr long kPopupStyle = 0x200;

class COptionMenu : public CParamDisplay {
public:
  /// Entries longer than this are cut, so that getCurrent's text fits a 256-character buffer.
  static constexpr size_t kMaxEntryLength = 255;

  COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
              CBitmap* bgWhenClick = nullptr, long style = 0);
  ~COptionMenu() override;

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;
  bool takesClicks() const override { return true; }

  /// index -1 (or past the end) appends; otherwise the entry is inserted before entry index.
  bool addEntry(const char* text, long index = -1);
  void removeAllEntry();
  int getNbEntries() const { return static_cast<int>(entries.size()); }
  /// The chosen entry's index, separators counted. With text (256 characters), also its text, or
  /// an empty text if there is no such entry.
  long getCurrent(char* text = nullptr) const;
  /// Copies entry index's text into text (256 characters); false (text untouched) if there is none.
  bool getEntry(long index, char* text) const;
  /// The entry the list shows with a check mark (-1: none, as it starts; removeAllEntry clears it).
  void setCheckedEntry(long index) { checked = index; }
  long getCheckedEntry() const { return checked; }

private:
  std::vector<std::string> entries;
  CBitmap* bgWhenClick;
  long checked = -1;
};
