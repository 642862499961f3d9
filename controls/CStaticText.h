// A text display that shows a string of its own rather than a formatted value: a box in the back
// colour (black unless set) one pixel larger than the control on the right and bottom, with the
// text on one line, centred vertically, in the control's font, face, colour and alignment.
#pragma once

#include "toolkit/CParamDisplay.h"

class CStaticText : public CParamDisplay {
public:
  CStaticText(const CRect& size, CBitmap* background, long style);
  ~CStaticText() override;

  void draw(CDrawContext* context) override;
  /// The control's rectangle grown by one pixel on every side, where the box and text go.
  CRect getDrawnArea() const override { return size.grown(1); }

  /// Copies text (cut to its first 255 characters) and has the control redrawn at the next idle.
  /// A null text counts as empty.
  void setText(const char* newText);
  const char* getText() const { return text; }

  char text[kTextSize];
};
