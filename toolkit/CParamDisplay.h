// A one-line text display of a value: the part of its background bitmap that starts at the back
// offset, then the text that its string converter makes of the value (or "%2.2f" without one),
// in its font, face, colour and alignment. Takes no clicks.
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CControl.h"

/// Style bits.
enum CParamDisplayStyle : long {
  kNoTextStyle = 0x800,   // draw no text
  kNoDrawStyle = 0x1000,  // draw nothing at all
};

/// Writes the text for value into text (256 characters, empty on entry); userData as given to
/// setStringConvert.
using CParamDisplayConvert = void (*)(float value, char* text, void* userData);

class CParamDisplay : public CControl {
public:
  static constexpr int kTextSize = 256;

  CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

  void draw(CDrawContext* context) override;
  bool takesClicks() const override { return false; }

  void setStringConvert(CParamDisplayConvert convert, void* userData = nullptr);
  /// Font ids: 0 Arial 12 bold, 5 Arial 10.
  void setFont(long fontId);
  long getFont() const { return fontId; }
  void setFontColor(const CColor& colour);
  CColor getFontColor() const { return fontColor; }
  /// The colour behind the text when there is no background bitmap and the view is not
  /// transparent; black unless set.
  void setBackColor(const CColor& colour);
  CColor getBackColor() const { return backColor; }
  /// 0 left, 1 centre (the default), 2 right.
  void setHoriAlign(long align);
  long getHoriAlign() const { return horiAlign; }
  /// 1 bold.
  void setTxtFace(long face);
  long getTxtFace() const { return txtFace; }
  /// true (the default): text is drawn over what lies below it, with no box of its own.
  void setTextTransparency(bool value);
  bool getTextTransparency() const { return textTransparent; }
  void setStyle(long value);
  long getStyle() const { return style; }

protected:
  /// The base drawing with text in place of the converted value.
  void drawWithText(CDrawContext* context, const char* text);

  long style;
  long fontId = 0;
  long txtFace = 0;
  long horiAlign = 1;
  bool textTransparent = true;
  CColor fontColor = kWhiteCColor;
  CColor backColor = kBlackCColor;
  CParamDisplayConvert convert = nullptr;
  void* userData = nullptr;
};
