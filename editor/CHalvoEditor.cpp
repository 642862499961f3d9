// The editor's window: its controls (laid out in EditorLayout.h) bound to the editor's fields and
// to the effect, and the way parameter changes reach the controls, the status line and the meters.
// The menus and dialogs are in CHalvoEditorMenus.cpp.
#include "editor/CHalvoEditor.h"

#include <cstring>
#include <iterator>
#include <type_traits>

#include "bindings/vst2/AudioEffect.h"
#include "controls/CButtonMenu.h"
#include "controls/CKeySwitch.h"
#include "controls/CStaticText.h"
#include "editor/CEditorEffect.h"
#include "editor/EditorLayout.h"
#include "editor/EditorMenus.h"
#include "editor/EditorSettings.h"
#include "editor/StatusText.h"
#include "parameters/ParameterDefinitions.h"
#include "presets/CVeltranProgramStore.h"
#include "resources/ResourceIds.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CMovieBitmap.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"

namespace {

/// Stores a new control in the editor field Field (or clears it with null).
template <auto Field>
void keep(CHalvoEditor& editor, CControl* control) {
  using Pointer = std::remove_reference_t<decltype(editor.*Field)>;
  editor.*Field = static_cast<Pointer>(control);
}

/// The editor field of each row of kEditorLayout, in its order; kind and tag repeat the row's, so
/// that a row moved or added there without its field here does not build.
struct ControlField {
  ControlKind kind;
  long tag;
  void (*keep)(CHalvoEditor&, CControl*);
};

// clang-format off
constexpr ControlField kControlFields[] = {
    {ControlKind::buttonMenu, kSaveMenuTag, keep<&CHalvoEditor::saveMenu>},
    {ControlKind::staticText, -1, keep<&CHalvoEditor::presetNameText>},
    {ControlKind::buttonMenu, kPresetMenuTag, keep<&CHalvoEditor::presetMenu>},
    {ControlKind::kickButton, kPreviousPresetTag, keep<&CHalvoEditor::previousButton>},
    {ControlKind::kickButton, kNextPresetTag, keep<&CHalvoEditor::nextButton>},
    {ControlKind::buttonMenu, kMakerMenuTag, keep<&CHalvoEditor::makerMenu>},
    {ControlKind::paramDisplay, -1, keep<&CHalvoEditor::statusDisplay>},
    {ControlKind::onOffButton, kBypass, keep<&CHalvoEditor::bypassButton>},
    {ControlKind::onOffButton, kMode, keep<&CHalvoEditor::modeButton>},
    {ControlKind::animKnob, kThreshold, keep<&CHalvoEditor::thresholdKnob>},
    {ControlKind::animKnob, kRatio, keep<&CHalvoEditor::ratioKnob>},
    {ControlKind::animKnob, kAttack, keep<&CHalvoEditor::attackKnob>},
    {ControlKind::animKnob, kRelease, keep<&CHalvoEditor::releaseKnob>},
    {ControlKind::animKnob, kMakeup, keep<&CHalvoEditor::makeupKnob>},
    {ControlKind::horizontalSwitch, kMeterMode, keep<&CHalvoEditor::meterSwitch>},
    {ControlKind::movieBitmap, kNeedleMeterReadout, keep<&CHalvoEditor::needleMeter>},
    {ControlKind::movieBitmap, kLeftTubeReadout, keep<&CHalvoEditor::leftTube>},
    {ControlKind::movieBitmap, kRightTubeReadout, keep<&CHalvoEditor::rightTube>},
};
// clang-format on

constexpr bool fieldsMatchTheLayout() {
  for (int i = 0; i < kNumEditorControls; ++i)
    if (kControlFields[i].kind != kEditorLayout[i].kind || kControlFields[i].tag != kEditorLayout[i].tag)
      return false;
  return true;
}
static_assert(std::size(kControlFields) == kNumEditorControls, "one field for each control of the layout");
static_assert(fieldsMatchTheLayout(), "each field in the order of the layout's rows");

}  // namespace

CHalvoEditor::CHalvoEditor(AudioEffect* effect, CEditorEffect& link) : AEffGUIEditor(effect), link(link) {
  newPresetName[0] = 0;
  opened = false;
  background = new CBitmap(kBitmapBackground);
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<VstInt16>(background->getHeight());
  rect.right = static_cast<VstInt16>(background->getWidth());
  for (const ControlField& field : kControlFields) field.keep(*this, nullptr);
  statusIndex = 1;
  for (std::atomic<float>& value : latestValue) value = 0.0f;
}

CHalvoEditor::~CHalvoEditor() {
  // A host that destroys the effect with the window open: the base deletes the frame.
  opened = false;
  background->forget();
  background = nullptr;
}

int CHalvoEditor::windowWidth(int percent) const {
  return CFrame::toWindowPixels(background->getWidth(), CFrame::supportedScale(percent));
}

int CHalvoEditor::windowHeight(int percent) const {
  return CFrame::toWindowPixels(background->getHeight(), CFrame::supportedScale(percent));
}

int CHalvoEditor::chosenScale() const {
  int percent = 100;
  if (userScale)
    percent = userScale;
  else if (hostScale)
    percent = hostScale;
  else if (systemScale)
    percent = systemScale;
  return CFrame::supportedScale(percent);
}

int CHalvoEditor::getScalePercent() const {
  return frame ? frame->getScalePercent() : chosenScale();
}

void CHalvoEditor::setRectScale(int percent) {
  rectScale = CFrame::supportedScale(percent);
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<VstInt16>(windowHeight(rectScale));
  rect.right = static_cast<VstInt16>(windowWidth(rectScale));
}

bool CHalvoEditor::getRect(ERect** r) {
  if (!frame) {
    // Hosts ask before they open the window: the screen's scale stands in for the window's.
    userScale = editorsettings::readSize();
    if (systemScale == 0) systemScale = WindowBackend::systemScalePercent(nullptr);
    setRectScale(chosenScale());
  }
  return AEffGUIEditor::getRect(r);
}

void CHalvoEditor::setHostScale(double factor) {
  hostScale = factor > 0 && factor < 10 ? static_cast<int>(factor * 100 + 0.5) : 0;
  if (frame)
    scalePending = true;
  else
    setRectScale(chosenScale());
}

void CHalvoEditor::setUserScale(int percent) {
  userScale = percent == 0 ? 0 : CFrame::supportedScale(percent);
  // Unwritten (no configuration folder, a full disk): this window still follows the choice.
  editorsettings::writeSize(userScale);
  if (frame)
    scalePending = true;
  else
    setRectScale(chosenScale());
}

bool CHalvoEditor::askForSize(int percent) {
  if (requestWindowSize) return requestWindowSize(windowWidth(percent), windowHeight(percent));
  if (!systemWindow) return true;
  return effect && effect->sizeWindow(windowWidth(percent), windowHeight(percent));
}

void CHalvoEditor::followScale() {
  scalePending = false;
  const int wanted = chosenScale();
  if (!frame || wanted == frame->getScalePercent()) return;
  // A host that refuses keeps the window at its size, and the editor draws at that.
  if (!askForSize(wanted)) return;
  void* parentWindow = systemWindow;
  close();
  openAt(parentWindow, wanted);
}

bool CHalvoEditor::open(void* parentWindow) {
  userScale = editorsettings::readSize();
  // Off-screen there is no screen to follow.
  systemScale = parentWindow ? WindowBackend::systemScalePercent(parentWindow) : 100;
  int percent = chosenScale();
  systemWindow = parentWindow;
  if (percent != rectScale && !askForSize(percent)) percent = rectScale;
  openAt(parentWindow, percent);
  return true;
}

void CHalvoEditor::openAt(void* parentWindow, int percent) {
  // A second open without a close would leak the first window and its controls: rebuild instead.
  if (frame) close();
  setKnobMode(kLinearMode);
  AEffGUIEditor::open(parentWindow);
  forgetPendingParameters();
  setRectScale(percent);

  frame =
      new CFrame(CRect(0, 0, background->getWidth(), background->getHeight()), parentWindow, this, percent);
  frame->setBackground(background);

  buildEditorControls(
      *frame, background, this, [this](const ControlLayout& row, int index, CControl* control) {
        kControlFields[index].keep(*this, control);
        switch (row.kind) {
          case ControlKind::buttonMenu: {
            auto* menu = static_cast<CButtonMenu*>(control);
            if (row.tag == kSaveMenuTag)
              for (const char* entry : kSaveMenuEntries) menu->addEntry(entry);
            else if (row.tag == kMakerMenuTag) {
              for (const MakerCommand& command : kMakerMenu) menu->addEntry(command.text);
              menu->addEntry(kSeparatorEntry);
              for (const SizeChoice& size : kSizeChoices) menu->addEntry(size.text);
            } else
              fillPresetMenu();
            break;
          }
          case ControlKind::staticText: {
            char name[256] = {};
            link.programStore().getProgramName(name);
            static_cast<CStaticText*>(control)->setText(name);
            break;
          }
          case ControlKind::paramDisplay:
            static_cast<CParamDisplay*>(control)->setStringConvert(formatStatusText, &statusIndex);
            break;
          default:
            break;
        }
        // Values come from the parameters, as the effect's getParameter gives them.
        if (row.initial != InitialValue::none)
          setInitialValue(row, control, link.parameterValue(static_cast<int>(row.tag)));
        if (isParameterIndex(static_cast<int>(row.tag))) parameterControls[row.tag] = control;
      });
  if (link.hasKeyControl()) {
    keySwitch = new CKeySwitch(kKeySwitchRect, this, kKeyControlIndex);
    keySwitch->setValue(link.parameterValue(kKeyControlIndex));
    frame->addView(keySwitch);
    if (statusDisplay) statusDisplay->setStringConvert(statusTextWithKey, this);
  }
  // The status line starts from the current value of the parameter it names.
  if (statusDisplay && statusIndex >= kBypass && statusIndex <= kMeterMode)
    statusDisplay->setValue(link.parameterValue(statusIndex));

  opened = true;
}

void CHalvoEditor::close() {
  // Host threads stop reaching the controls from here on; one already past the test only stores
  // into this object's atomics.
  opened = false;
  // The status line keeps showing the last parameter set, also one set after the last idle.
  if (statusPending.exchange(false)) statusIndex = pendingStatusIndex.load();
  delete frame;
  frame = nullptr;
  for (const ControlField& field : kControlFields) field.keep(*this, nullptr);
  for (CControl*& control : parameterControls) control = nullptr;
  keySwitch = nullptr;
  AEffGUIEditor::close();
}

void CHalvoEditor::idle() {
  if (!opened) return;
  // Outside the window's event handling: the old window goes, a new one comes.
  if (scalePending) followScale();
  applyPendingParameters();
  // On X11 the frame handles its window's clicks here, which may run a menu and a dialog; the
  // host may close the effect meanwhile, and this editor with it.
  const LifeToken::Watch editorWatch = watch();
  AEffGUIEditor::idle();
  if (!editorWatch.alive()) return;
  // Read now, drawn by the next idle.
  if (needleMeter) needleMeter->setValue(link.parameterValue(kNeedleMeterReadout));
  if (leftTube) leftTube->setValue(link.parameterValue(kLeftTubeReadout));
  if (rightTube) rightTube->setValue(link.parameterValue(kRightTubeReadout));
  refreshKeyStatus();
}

bool CHalvoEditor::isKeyControl(int index) const {
  return index == kKeyControlIndex && link.hasKeyControl();
}

void CHalvoEditor::statusTextWithKey(float value, char* text, void* userData) {
  auto* editor = static_cast<CHalvoEditor*>(userData);
  if (editor->statusIndex == kKeyControlIndex) {
    editor->link.keyStatusText(text);
    std::memcpy(editor->shownKeyStatus, text, sizeof editor->shownKeyStatus);
    editor->shownKeyStatus[sizeof editor->shownKeyStatus - 1] = '\0';
  } else {
    formatStatusText(value, text, &editor->statusIndex);
  }
}

void CHalvoEditor::refreshKeyStatus() {
  if (!statusDisplay || !isKeyControl(statusIndex)) return;
  char text[256] = {};
  link.keyStatusText(text);
  if (std::strcmp(text, shownKeyStatus) != 0) statusDisplay->setDirty(true);
}

void CHalvoEditor::setParameter(VstInt32 index, float value) {
  if (!opened) return;
  if ((index >= kBypass && index <= kMeterMode) || isKeyControl(index)) {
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
  for (int index = kBypass; index < kParameterSlots; ++index)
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
  if (index == kKeyControlIndex) return keySwitch;
  return index >= kBypass && index <= kMeterMode ? parameterControls[index] : nullptr;
}

void CHalvoEditor::beginEdit(VstInt32 index) {
  link.beginParameterEdit(index);
}

void CHalvoEditor::endEdit(VstInt32 index) {
  link.endParameterEdit(index);
}

void CHalvoEditor::valueChanged(CDrawContext*, CControl* control) {
  const long tag = control->getTag();
  if ((tag >= kBypass && tag <= kMeterMode) || isKeyControl(static_cast<int>(tag))) {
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
