// A small modal window of our own on X11, made from a table of items (texts, one edit field,
// push buttons, an information icon) and drawn with the toolkit's renderer, for the Save-As dialog
// and the About box. It lives on a Display connection of its own, under an X11ErrorTrap, and runs
// its loop on the calling thread until a button is chosen: a click on it, Return for the default
// button, Escape or the window's close box for the cancel button.
//
// While it runs, every X11Window of the library is kept painted, and the input that reaches them
// is dropped, as a Win32 modal dialog disables its owner.
//
// Thread rule: the editor's window thread.
#pragma once

#include <string>
#include <vector>

#include "editor/toolkit/CPixelBuffer.h"
#include "editor/toolkit/CRect.h"

struct X11DialogItem {
  enum Kind { kText, kEdit, kButton, kInformationIcon };
  Kind kind;
  CRect rect;        // pixels of the dialog's client area
  std::string text;  // a text's lines are separated by '\n'
  int id = 0;        // a button's result
};

class X11ModalDialog {
public:
  /// A dialog of width x height pixels with the given caption; defaultButton answers Return and
  /// cancelButton Escape and the close box. owner (an X window id, 0 for none) is the window the
  /// dialog belongs to: the window manager keeps the dialog above the owner's top-level window.
  X11ModalDialog(const std::string& caption, int width, int height, std::vector<X11DialogItem> items,
                 int defaultButton, int cancelButton, unsigned long owner);

  /// Shows the dialog centred on the screen and waits; the chosen button's id, or cancelButton
  /// when no display can be opened.
  int run();
  /// The edit field's text as the user left it.
  const std::string& editText() const { return typed; }

  /// The longest text the edit field keeps (a Win32 edit field's default limit is far longer than
  /// any name; this only bounds memory).
  static constexpr size_t kMaxEditLength = 1024;

  /// Draws the dialog as it stands into target (width x height): for run() and for tests.
  void draw(CPixelBuffer& target) const;
  /// Typing into the dialog: a character, Backspace, or a key that chooses a button. Returns the
  /// chosen button's id, or 0 while the dialog stays open. For run() and for tests.
  int type(char character);
  int pressKey(unsigned long keysym);
  /// A click at (x, y): the id of the button under it, or 0.
  int buttonAt(int x, int y) const;

  /// Metrics of the dialog's font, for laying items out: a text line's height and a text's width.
  static int lineHeight();
  static int textWidth(const std::string& text);

private:
  std::string caption;
  int width, height;
  std::vector<X11DialogItem> items;
  int defaultButton, cancelButton;
  unsigned long owner;
  std::string typed;
  int pressedButton = 0;  // the button held down by the mouse, drawn pushed in
};
