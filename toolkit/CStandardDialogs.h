// The toolkit's own Save-As dialog and message boxes, laid out after the library's dialog template
// (resource 1028) and a Windows message box, for systems whose dialogs the toolkit draws (X11).
#pragma once

#include <string>

#include "toolkit/CModalDialogView.h"

class CStandardDialogs {
public:
  static constexpr int kOk = 1, kCancel = 2;

  /// "Save Preset As": the prompt, the name field, OK (default) and Cancel; at scalePercent (the
  /// editor's), as every dialog here.
  static CModalDialogView savePreset(int scalePercent = 100);
  /// A message box: the icon at the top left, text (lines separated by '\n') beside it, and one OK
  /// button at the bottom right that Return, Escape and the close box answer too.
  static CModalDialogView messageBox(const std::string& caption, const std::string& text,
                                     CDialogItem::Kind icon, int scalePercent = 100);
};
