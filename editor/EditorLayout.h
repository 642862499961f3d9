// The editor's face as data: its eighteen controls with their kinds, places, tags, bitmaps and
// where their first values come from, and the one function that builds them on a frame. The
// editor binds each control to its field and fills in what the effect gives (menu entries, the
// program name, parameter values); the test faces of the toolkit and GUI tests fill in their own,
// so that they are this face, with every pixel of its layout and looks.
#pragma once

#include <functional>

#include "editor/EditorMenus.h"
#include "parameters/ParameterDefinitions.h"
#include "resources/ResourceIds.h"
#include "toolkit/CRect.h"

class CBitmap;
class CControl;
class CControlListener;
class CFrame;

/// The toolkit class of a control (CButtonMenu and CStaticText are the editor's own).
enum class ControlKind {
  buttonMenu,
  staticText,
  kickButton,
  paramDisplay,
  onOffButton,
  animKnob,
  horizontalSwitch,
  movieBitmap
};

/// What a control's first value is: none (it starts at 0), its parameter's value, or that value as
/// the default value too (knobs: Ctrl+click returns to the value at opening).
enum class InitialValue { none, value, valueAndDefault };

struct ControlLayout {
  ControlKind kind;
  /// Controls with a strip bitmap take only left and top from here: their size is the bitmap's
  /// width and one frame's height, so a missing bitmap gives an empty control.
  CRect rect;
  /// The parameter index (1 to 8), a menu's or arrow's tag (EditorMenus.h), a meter read-out
  /// (15 to 17), or -1 for the two displays.
  long tag;
  int bitmap;  // resource id, 0 for none
  int frames;
  int positions;  // of the horizontal switch
  InitialValue initial;
};

constexpr int kNumEditorControls = 18;

// In creation order: later rows lie on top of earlier ones, for drawing and for clicks. The
// preset menu shares the preset-name display's rectangle and lies above it.
// clang-format off
inline constexpr ControlLayout kEditorLayout[kNumEditorControls] = {
    {ControlKind::buttonMenu, {183, 6, 222, 23}, kSaveMenuTag, 0, 1, 0, InitialValue::none},
    {ControlKind::staticText, {245, 7, 415, 21}, -1, 0, 1, 0, InitialValue::none},
    {ControlKind::buttonMenu, {245, 7, 415, 21}, kPresetMenuTag, 0, 1, 0, InitialValue::none},
    {ControlKind::kickButton, {224, 6, 0, 0}, kPreviousPresetTag, kBitmapArrowLeft, 2, 0, InitialValue::none},
    {ControlKind::kickButton, {418, 6, 0, 0}, kNextPresetTag, kBitmapArrowRight, 2, 0, InitialValue::none},
    {ControlKind::buttonMenu, {438, 6, 477, 22}, kMakerMenuTag, 0, 1, 0, InitialValue::none},
    {ControlKind::paramDisplay, {485, 5, 668, 26}, -1, 0, 1, 0, InitialValue::none},
    {ControlKind::onOffButton, {554, 127, 0, 0}, kBypass, kBitmapBypassButton, 2, 0, InitialValue::value},
    {ControlKind::onOffButton, {310, 244, 0, 0}, kMode, kBitmapModeSwitch, 2, 0, InitialValue::value},
    {ControlKind::animKnob, {230, 67, 0, 0}, kThreshold, kBitmapKnob, 65, 0, InitialValue::valueAndDefault},
    {ControlKind::animKnob, {230, 183, 0, 0}, kRatio, kBitmapKnob, 65, 0, InitialValue::valueAndDefault},
    {ControlKind::animKnob, {389, 67, 0, 0}, kAttack, kBitmapKnob, 65, 0, InitialValue::valueAndDefault},
    {ControlKind::animKnob, {389, 183, 0, 0}, kRelease, kBitmapKnob, 65, 0, InitialValue::valueAndDefault},
    {ControlKind::animKnob, {544, 183, 0, 0}, kMakeup, kBitmapKnob, 65, 0, InitialValue::valueAndDefault},
    {ControlKind::horizontalSwitch, {66, 232, 0, 0}, kMeterMode, kBitmapMeterSwitch, 3, 3, InitialValue::value},
    {ControlKind::movieBitmap, {64, 122, 0, 0}, kNeedleMeterReadout, kBitmapNeedleMeter, 100, 0, InitialValue::none},
    {ControlKind::movieBitmap, {533, 54, 0, 0}, kLeftTubeReadout, kBitmapTube, 11, 0, InitialValue::none},
    {ControlKind::movieBitmap, {585, 54, 0, 0}, kRightTubeReadout, kBitmapTube, 11, 0, InitialValue::none},
};
// clang-format on

/// The key control's switch (controls/CKeySwitch.h, tag kKeyControlIndex), for an effect with the
/// key control only, so the face without it stays exactly the layout above: in the top bar's free
/// part left of the preset controls, as high as the Save button.
inline constexpr CRect kKeySwitchRect{66, 6, 126, 23};

/// Called for each new control before it goes on the frame: row kEditorLayout[index], and the
/// control, of the class of the row's kind.
using EditorControlBinder = std::function<void(const ControlLayout& row, int index, CControl* control)>;

/// Creates the controls of kEditorLayout in its order on frame, each with its bitmap (loaded for
/// the build, one reference per control kept), its looks (fonts, colours, menu style, the status
/// line's part of background) and listener as its listener where the kind reports (all but the
/// two displays); bind sets each up, then it goes on the frame. Menu entries, texts, the status
/// line's formatter and values are bind's to give.
void buildEditorControls(CFrame& frame, CBitmap* background, CControlListener* listener,
                         const EditorControlBinder& bind);

/// Gives control its first value as row says: value, and for knobs the default value too.
void setInitialValue(const ControlLayout& row, CControl* control, float value);
