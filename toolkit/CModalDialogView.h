// A small modal dialog that the toolkit draws itself, for window systems without dialogs of their
// own (X11): a table of items (texts, one edit field, push buttons, an information or warning icon)
// drawn with the toolkit's renderer on a modal window of the platform. It runs until a button is
// chosen: a click on it, Return for the default button, Escape or the window's close box for the
// cancel button. At a scale (the editor's, 100% to 200%) the dialog, its items, their lines and
// the font are that much larger; the items are given at 100% and every coordinate the view takes
// or gives (width, height, buttonAt, the surface's mouse) is in the scaled dialog's pixels.
//
// Thread rule: the editor's window thread.
#pragma once

#include <string>
#include <vector>

#include "platform/ModalSurface.h"
#include "toolkit/CPixelBuffer.h"
#include "toolkit/CRect.h"

struct CDialogItem {
  enum Kind { kText, kEdit, kButton, kInformationIcon, kWarningIcon };
  Kind kind;
  CRect rect;        // pixels of the dialog's client area at 100%
  std::string text;  // a text's lines are separated by '\n'
  int id = 0;        // a button's result
};

class CModalDialogView : private SurfaceEvents {
public:
  /// A dialog of width x height pixels (at 100%) with the given caption, shown at scalePercent;
  /// defaultButton answers Return and cancelButton Escape and the close box.
  CModalDialogView(const std::string& caption, int width, int height, std::vector<CDialogItem> items,
                   int defaultButton, int cancelButton, int scalePercent = 100);

  /// Shows the dialog centred on the screen, owned by ownerWindow (the editor's native window, or
  /// null for none), and waits; the chosen button's id, or cancelButton when the system offers no
  /// modal window or the window was lost.
  int run(void* ownerWindow);
  /// The edit field's text as the user left it.
  const std::string& editText() const { return typed; }

  /// The longest text the edit field keeps (a Win32 edit field's default limit is far longer than
  /// any name; this only bounds memory).
  static constexpr size_t kMaxEditLength = 1024;

  int width() const { return totalWidth; }
  int height() const { return totalHeight; }
  const std::string& getCaption() const { return caption; }
  /// Draws the dialog as it stands into target (width x height): for run() and for tests.
  void draw(CPixelBuffer& target) const;
  /// Typing into the dialog: a character, or a key that edits or chooses a button. Returns the
  /// chosen button's id, or 0 while the dialog stays open. For run() and for tests.
  int type(char character);
  int pressKey(SurfaceKey key);
  /// A click at (x, y): the id of the button under it, or 0.
  int buttonAt(int x, int y) const;

  int getScalePercent() const { return scalePercent; }
  /// Metrics of the dialog's font at 100%, for laying items out: a text line's height and a text's
  /// width.
  static int lineHeight();
  static int textWidth(const std::string& text);

private:
  void onSurfaceShown(int x, int y) override;
  void onSurfaceMouseDown(int x, int y, int button) override;
  void onSurfaceMouseMoved(int x, int y) override;
  void onSurfaceMouseUp(int x, int y, int button) override;
  void onSurfaceKey(SurfaceKey key, char typed) override;
  void onSurfaceCloseRequest() override;
  void finish(int button);
  void repaint();
  int scaled(int pixels) const { return (pixels * scalePercent + 50) / 100; }

  std::string caption;
  int scalePercent;
  int totalWidth, totalHeight;
  std::vector<CDialogItem> items;
  int defaultButton, cancelButton;
  std::string typed;
  int pressedButton = 0;  // the button held down by the mouse, drawn pushed in
  int result = 0;
  CPixelBuffer picture;
  ModalSurface* surface = nullptr;  // while run() shows the dialog
};
