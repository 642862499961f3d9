#include "toolkit/CStandardDialogs.h"

#include <algorithm>
#include <vector>

namespace {

// Dialog units of the Save-As template, in pixels: the template's font ("MS Sans Serif" 8 point
// at 96 dpi) has an average character 6 pixels wide and 13 high; a unit is a quarter of the width
// and an eighth of the height.
constexpr int kBaseUnitX = 6, kBaseUnitY = 13;

struct TemplateItem {
  CDialogItem::Kind kind;
  int x, y, w, h;  // dialog units
  const char* text;
  int id;
};

// The Save-As template (resource 1028), in its own order.
constexpr int kSaveDialogWidth = 195, kSaveDialogHeight = 94;
const TemplateItem kSaveDialog[] = {
    {CDialogItem::kButton, 78, 62, 50, 14, "OK", CStandardDialogs::kOk},
    {CDialogItem::kButton, 134, 62, 50, 14, "Cancel", CStandardDialogs::kCancel},
    {CDialogItem::kEdit, 18, 31, 135, 13, "", 100},
    {CDialogItem::kText, 19, 14, 68, 9, "Enter preset name:", -1},
};

int pixelsX(int units) {
  return units * kBaseUnitX / 4;
}
int pixelsY(int units) {
  return units * kBaseUnitY / 8;
}

// A message box after a Windows one: the icon at the top left, the text beside it, and the OK
// button at the bottom right. Pixels.
constexpr int kIconSize = 32, kIconLeft = 20, kIconTop = 22;
constexpr int kTextLeft = 66, kTextTop = 22, kTextRight = 28;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonMargin = 11;
constexpr int kMinimumBoxWidth = 220;

}  // namespace

CModalDialogView CStandardDialogs::savePreset(int scalePercent) {
  std::vector<CDialogItem> items;
  for (const TemplateItem& t : kSaveDialog)
    items.push_back(
        {t.kind, CRect(pixelsX(t.x), pixelsY(t.y), pixelsX(t.x) + pixelsX(t.w), pixelsY(t.y) + pixelsY(t.h)),
         t.text, t.id});
  return CModalDialogView("Save Preset As", pixelsX(kSaveDialogWidth), pixelsY(kSaveDialogHeight),
                          std::move(items), kOk, kCancel, scalePercent);
}

CModalDialogView CStandardDialogs::messageBox(const std::string& caption, const std::string& text,
                                              CDialogItem::Kind icon, int scalePercent) {
  int lines = 1, widest = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, CModalDialogView::textWidth(text.substr(start, end - start)));
    if (end == std::string::npos) break;
    ++lines;
    start = end + 1;
  }
  const int textHeight = std::max(kIconSize, lines * CModalDialogView::lineHeight());
  const int width = std::max(kMinimumBoxWidth, kTextLeft + widest + kTextRight);
  const int height = kTextTop + textHeight + kButtonMargin * 2 + kButtonHeight + 8;
  std::vector<CDialogItem> items = {
      {icon, CRect(kIconLeft, kIconTop, kIconLeft + kIconSize, kIconTop + kIconSize), "", 0},
      {CDialogItem::kText, CRect(kTextLeft, kTextTop, width - kTextRight / 2, kTextTop + textHeight), text,
       0},
      {CDialogItem::kButton,
       CRect(width - kButtonMargin - kButtonWidth, height - kButtonMargin - kButtonHeight,
             width - kButtonMargin, height - kButtonMargin),
       "OK", kOk},
  };
  return CModalDialogView(caption, width, height, std::move(items), kOk, kOk, scalePercent);
}
