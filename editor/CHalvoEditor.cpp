// The editor's window, its layout and the way parameter changes reach the controls, the status
// line and the meters. The menus and dialogs are in CHalvoEditorMenus.cpp.
#include "editor/CHalvoEditor.h"

#include <cstring>
#include <type_traits>

#include "editor/CEditorEffect.h"
#include "editor/EditorMenus.h"
#include "editor/StatusText.h"
#include "editor/controls/CButtonMenu.h"
#include "editor/controls/CStaticText.h"
#include "editor/toolkit/CAnimKnob.h"
#include "editor/toolkit/CBitmap.h"
#include "editor/toolkit/CFrame.h"
#include "editor/toolkit/CHorizontalSwitch.h"
#include "editor/toolkit/CKickButton.h"
#include "editor/toolkit/CMovieBitmap.h"
#include "editor/toolkit/COnOffButton.h"
#include "editor/toolkit/CParamDisplay.h"
#include "parameters/ParameterDefinitions.h"
#include "presets/ProgramStore.h"
#include "resources/ResourceIds.h"

namespace {

enum class Kind {
  buttonMenu,
  staticText,
  kickButton,
  paramDisplay,
  onOffButton,
  animKnob,
  horizontalSwitch,
  movieBitmap
};

/// What a row's initial value is: none (the control starts at 0), the parameter's value, or the
/// parameter's value as the default value too (knobs: Ctrl+click returns to the value at opening).
enum class Initial { none, value, valueAndDefault };

/// Stores a new control in the editor field Field (or clears it with null).
template <auto Field>
void keep(CHalvoEditor& editor, CControl* control) {
  using Pointer = std::remove_reference_t<decltype(editor.*Field)>;
  editor.*Field = static_cast<Pointer>(control);
}

struct ControlRow {
  Kind kind;
  /// Controls with a strip bitmap take only left and top from here: their size is the bitmap's
  /// width and one frame's height, so a missing bitmap gives an empty control.
  CRect rect;
  long tag;
  int bitmap;  // resource id, 0 for none
  int frames;
  int positions;  // of the horizontal switch
  Initial initial;
  void (*field)(CHalvoEditor&, CControl*);
};

// In creation order: later rows lie on top of earlier ones, for drawing and for clicks. The
// preset menu shares the preset-name display's rectangle and lies above it.
// clang-format off
const ControlRow kControls[] = {
    {Kind::buttonMenu, {183, 6, 222, 23}, kSaveMenuTag, 0, 1, 0, Initial::none, keep<&CHalvoEditor::saveMenu>},
    {Kind::staticText, {245, 7, 415, 21}, -1, 0, 1, 0, Initial::none, keep<&CHalvoEditor::presetNameText>},
    {Kind::buttonMenu, {245, 7, 415, 21}, kPresetMenuTag, 0, 1, 0, Initial::none, keep<&CHalvoEditor::presetMenu>},
    {Kind::kickButton, {224, 6, 0, 0}, kPreviousPresetTag, kBitmapArrowLeft, 2, 0, Initial::none, keep<&CHalvoEditor::previousButton>},
    {Kind::kickButton, {418, 6, 0, 0}, kNextPresetTag, kBitmapArrowRight, 2, 0, Initial::none, keep<&CHalvoEditor::nextButton>},
    {Kind::buttonMenu, {438, 6, 477, 22}, kMakerMenuTag, 0, 1, 0, Initial::none, keep<&CHalvoEditor::makerMenu>},
    {Kind::paramDisplay, {485, 5, 668, 26}, -1, 0, 1, 0, Initial::none, keep<&CHalvoEditor::statusDisplay>},
    {Kind::onOffButton, {554, 127, 0, 0}, kBypass, kBitmapBypassButton, 2, 0, Initial::value, keep<&CHalvoEditor::bypassButton>},
    {Kind::onOffButton, {310, 244, 0, 0}, kMode, kBitmapModeSwitch, 2, 0, Initial::value, keep<&CHalvoEditor::modeButton>},
    {Kind::animKnob, {230, 67, 0, 0}, kThreshold, kBitmapKnob, 65, 0, Initial::valueAndDefault, keep<&CHalvoEditor::thresholdKnob>},
    {Kind::animKnob, {230, 183, 0, 0}, kRatio, kBitmapKnob, 65, 0, Initial::valueAndDefault, keep<&CHalvoEditor::ratioKnob>},
    {Kind::animKnob, {389, 67, 0, 0}, kAttack, kBitmapKnob, 65, 0, Initial::valueAndDefault, keep<&CHalvoEditor::attackKnob>},
    {Kind::animKnob, {389, 183, 0, 0}, kRelease, kBitmapKnob, 65, 0, Initial::valueAndDefault, keep<&CHalvoEditor::releaseKnob>},
    {Kind::animKnob, {544, 183, 0, 0}, kMakeup, kBitmapKnob, 65, 0, Initial::valueAndDefault, keep<&CHalvoEditor::makeupKnob>},
    {Kind::horizontalSwitch, {66, 232, 0, 0}, kMeterMode, kBitmapMeterSwitch, 3, 3, Initial::value, keep<&CHalvoEditor::meterSwitch>},
    {Kind::movieBitmap, {64, 122, 0, 0}, kNeedleMeterReadout, kBitmapNeedleMeter, 100, 0, Initial::none, keep<&CHalvoEditor::needleMeter>},
    {Kind::movieBitmap, {533, 54, 0, 0}, kLeftTubeReadout, kBitmapTube, 11, 0, Initial::none, keep<&CHalvoEditor::leftTube>},
    {Kind::movieBitmap, {585, 54, 0, 0}, kRightTubeReadout, kBitmapTube, 11, 0, Initial::none, keep<&CHalvoEditor::rightTube>},
};
// clang-format on

/// The bitmaps that open loads, one reference each, dropped once the controls hold theirs.
const int kControlBitmaps[] = {kBitmapKnob,        kBitmapArrowLeft,   kBitmapArrowRight, kBitmapBypassButton,
                               kBitmapNeedleMeter, kBitmapMeterSwitch, kBitmapModeSwitch, kBitmapTube};
constexpr int kNumControlBitmaps = sizeof kControlBitmaps / sizeof kControlBitmaps[0];

constexpr CColor kPresetNameColour{0, 255, 255, 255};
constexpr CColor kStatusColour{187, 187, 187, 255};
constexpr int kArialBold12 = 0;
constexpr int kArial10 = 5;
constexpr long kAlignLeft = 0;

}  // namespace

CHalvoEditor::CHalvoEditor(AudioEffect* effect, CEditorEffect& link) : AEffGUIEditor(effect), link(link) {
  newPresetName[0] = 0;
  opened = false;
  background = new CBitmap(kBitmapBackground);
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<VstInt16>(background->getHeight());
  rect.right = static_cast<VstInt16>(background->getWidth());
  for (const ControlRow& row : kControls) row.field(*this, nullptr);
  statusIndex = 1;
  for (std::atomic<float>& value : latestValue) value = 0.0f;
}

CHalvoEditor::~CHalvoEditor() {
  // A host that destroys the effect with the window open: the base deletes the frame.
  opened = false;
  background->forget();
  background = nullptr;
}

bool CHalvoEditor::open(void* parentWindow) {
  // A second open without a close would leak the first window and its controls: rebuild instead.
  if (frame) close();
  setKnobMode(kLinearMode);
  AEffGUIEditor::open(parentWindow);
  forgetPendingParameters();

  frame = new CFrame(CRect(0, 0, background->getWidth(), background->getHeight()), parentWindow, this);
  frame->setBackground(background);

  CBitmap* bitmaps[kNumControlBitmaps];
  for (int i = 0; i < kNumControlBitmaps; ++i) bitmaps[i] = new CBitmap(kControlBitmaps[i]);
  auto bitmapOf = [&](int id) -> CBitmap* {
    for (int i = 0; i < kNumControlBitmaps; ++i)
      if (kControlBitmaps[i] == id) return bitmaps[i];
    return nullptr;
  };

  for (const ControlRow& row : kControls) {
    CBitmap* bitmap = bitmapOf(row.bitmap);
    const int frameHeight = bitmap ? bitmap->getHeight() / row.frames : 0;
    const CRect strip(row.rect.left, row.rect.top, row.rect.left + (bitmap ? bitmap->getWidth() : 0),
                      row.rect.top + frameHeight);
    const CPoint origin(0, 0);
    CControl* control = nullptr;
    switch (row.kind) {
      case Kind::buttonMenu: {
        auto* menu = new CButtonMenu(row.rect, this, row.tag, nullptr, nullptr, kPopupStyle);
        control = menu;
        row.field(*this, control);
        if (row.tag == kSaveMenuTag)
          for (const char* entry : kSaveMenuEntries) menu->addEntry(entry);
        else if (row.tag == kMakerMenuTag)
          for (const MakerCommand& command : kMakerMenu) menu->addEntry(command.text);
        else
          fillPresetMenu();
        break;
      }
      case Kind::staticText: {
        auto* text = new CStaticText(row.rect, nullptr, 0);
        text->setFont(kArialBold12);
        text->setTxtFace(kBoldFace);
        text->setFontColor(kPresetNameColour);
        char name[256] = {};
        link.programStore().getProgramName(name);
        text->setText(name);
        control = text;
        break;
      }
      case Kind::kickButton:
        control = new CKickButton(strip, this, row.tag, frameHeight, bitmap, origin);
        break;
      case Kind::paramDisplay: {
        // The status line draws the background's own pixels under its text.
        auto* display = new CParamDisplay(row.rect, background, 0);
        display->setBackOffset(CPoint(row.rect.left, row.rect.top));
        display->setHoriAlign(kAlignLeft);
        display->setFont(kArial10);
        display->setFontColor(kStatusColour);
        display->setStringConvert(formatStatusText, &statusIndex);
        control = display;
        break;
      }
      case Kind::onOffButton:
        control = new COnOffButton(strip, this, row.tag, bitmap, 0);
        break;
      case Kind::animKnob:
        control = new CAnimKnob(strip, this, row.tag, row.frames, frameHeight, bitmap, origin);
        break;
      case Kind::horizontalSwitch:
        control = new CHorizontalSwitch(strip, this, row.tag, row.frames, frameHeight, row.positions, bitmap,
                                        origin);
        break;
      case Kind::movieBitmap:
        control = new CMovieBitmap(strip, this, row.tag, row.frames, frameHeight, bitmap, origin);
        break;
    }
    if (row.initial != Initial::none) {
      const float value = link.parameterValue(static_cast<int>(row.tag));
      control->setValue(value);
      if (row.initial == Initial::valueAndDefault) control->setDefaultValue(value);
    }
    row.field(*this, control);
    if (isParameterIndex(static_cast<int>(row.tag))) parameterControls[row.tag] = control;
    frame->addView(control);
  }
  // The status line starts from the current value of the parameter it names.
  if (statusDisplay && statusIndex >= kBypass && statusIndex <= kMeterMode)
    statusDisplay->setValue(link.parameterValue(statusIndex));

  for (CBitmap* bitmap : bitmaps) bitmap->forget();
  opened = true;
  return true;
}

void CHalvoEditor::close() {
  // Host threads stop reaching the controls from here on; one already past the test only stores
  // into this object's atomics.
  opened = false;
  // The status line keeps showing the last parameter set, also one set after the last idle.
  if (statusPending.exchange(false)) statusIndex = pendingStatusIndex.load();
  delete frame;
  frame = nullptr;
  for (const ControlRow& row : kControls) row.field(*this, nullptr);
  for (CControl*& control : parameterControls) control = nullptr;
  AEffGUIEditor::close();
}

void CHalvoEditor::idle() {
  if (!opened) return;
  applyPendingParameters();
  AEffGUIEditor::idle();
  // Read now, drawn by the next idle.
  if (needleMeter) needleMeter->setValue(link.parameterValue(kNeedleMeterReadout));
  if (leftTube) leftTube->setValue(link.parameterValue(kLeftTubeReadout));
  if (rightTube) rightTube->setValue(link.parameterValue(kRightTubeReadout));
}

void CHalvoEditor::setParameter(VstInt32 index, float value) {
  if (!opened) return;
  if (index >= kBypass && index <= kMeterMode) {
    latestValue[index] = value;
    pendingParameters.fetch_or(1u << index);
  }
  pendingStatusIndex = static_cast<std::int32_t>(index);
  statusPending = true;
  // Every change redraws the whole window at the next idle.
  redrawPending = true;
}

void CHalvoEditor::applyPendingParameters() {
  const std::uint32_t changed = pendingParameters.exchange(0);
  for (int index = kBypass; index <= kMeterMode; ++index)
    if (changed & (1u << index))
      if (CControl* control = parameterControl(index)) control->setValue(latestValue[index]);
  if (statusPending.exchange(false)) {
    statusIndex = pendingStatusIndex.load();
    // Any other index empties the status line and leaves the display's value as it was.
    if (statusDisplay && statusIndex >= kBypass && statusIndex <= kMeterMode)
      statusDisplay->setValue(latestValue[statusIndex]);
  }
  if (redrawPending.exchange(false) && frame) frame->setDirty(true);
}

void CHalvoEditor::forgetPendingParameters() {
  pendingParameters = 0;
  statusPending = false;
  redrawPending = false;
}

CControl* CHalvoEditor::parameterControl(int index) const {
  return index >= kBypass && index <= kMeterMode ? parameterControls[index] : nullptr;
}

void CHalvoEditor::beginEdit(VstInt32 index) { link.beginParameterEdit(index); }

void CHalvoEditor::endEdit(VstInt32 index) { link.endParameterEdit(index); }

void CHalvoEditor::valueChanged(CDrawContext*, CControl* control) {
  const long tag = control->getTag();
  if (tag >= kBypass && tag <= kMeterMode) {
    // Comes back through the effect's setParameter, like a host change; the host hears of it.
    link.automateParameter(static_cast<int>(tag), control->getValue());
    return;
  }
  switch (tag) {
    case kPresetMenuTag:
      presetChosen();
      break;
    case kSaveMenuTag:
      saveChosen();
      break;
    // An arrow acts on the report of 0 that ends every press, not on the press itself.
    case kNextPresetTag:
      if (control->getValue() < 0.5f) link.programStore().nextPreset();
      break;
    case kPreviousPresetTag:
      if (control->getValue() < 0.5f) link.programStore().previousPreset();
      break;
    case kMakerMenuTag:
      makerChosen();
      break;
    default:
      break;
  }
}
