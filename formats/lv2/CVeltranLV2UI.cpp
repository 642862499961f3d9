#include "formats/lv2/CVeltranLV2UI.h"

#include <cstring>

#include "parameters/EffectIdentity.h"
#include "toolkit/CFrame.h"

namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
    if (std::strcmp((*feature)->URI, uri) == 0) return (*feature)->data;
  return nullptr;
}

}  // namespace

CVeltranLV2UI::CVeltranLV2UI(LV2UI_Write_Function write, LV2UI_Controller controller,
                             const LV2_Feature* const* features)
    : write(write), controller(controller), programs(*this), editor(nullptr, *this) {
  parent = const_cast<void*>(featureData(features, LV2_UI__parent));
  resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
  touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
  // The plug-in starts from the factory program; the host's port events bring anything else.
  parameters.defineAll();
  for (int i = 0; i < kNumParameters; ++i) programs.setDefaultValue(i, parameters.getNormalized(i));
  programs.setProgramName(identity::kFactoryProgramName);
}

CVeltranLV2UI::~CVeltranLV2UI() {
  // The editor's window is a child of ours: it goes first.
  if (editor.opened) editor.close();
  ownWindow.reset();
}

void* CVeltranLV2UI::openInParent() {
  if (!parent) return nullptr;
  for (bool& held : grabbed) held = false;
  editor.open(parent);
  void* window = editor.getFrame() ? editor.getFrame()->getSystemWindow() : nullptr;
  if (!window) {
    editor.close();
    return nullptr;
  }
  ERect* rect = nullptr;
  if (resize && editor.getRect(&rect) && rect)
    resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
  return window;
}

int CVeltranLV2UI::show() {
  if (ownWindow) return 0;
  ERect* rect = nullptr;
  editor.getRect(&rect);
  ownWindow = TopLevelWindow::open(identity::kEffectName, rect->right - rect->left, rect->bottom - rect->top);
  if (!ownWindow) return 1;
  for (bool& held : grabbed) held = false;
  editor.open(ownWindow->parentHandle());
  if (!editor.getFrame() || !editor.getFrame()->getSystemWindow()) {
    hide();
    return 1;
  }
  return 0;
}

int CVeltranLV2UI::hide() {
  if (!ownWindow) return 0;
  if (editor.opened) editor.close();
  ownWindow.reset();
  return 0;
}

int CVeltranLV2UI::idle() {
  if (ownWindow && ownWindow->closeRequested()) {
    hide();
    return 1;
  }
  editor.idle();
  return 0;
}

void CVeltranLV2UI::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                              const void* buffer) {
  if (format != 0 || size != sizeof(float) || !buffer) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  if (port >= lv2ports::kFirstReadoutPort && port < lv2ports::kNumPorts) {
    const int readout = lv2ports::kPorts[port].source - kNeedleMeterReadout;
    if (readout >= 0 && readout < 3) readouts[readout] = value;
    return;
  }
  const int index = lv2ports::parameterOfPort(port);
  if (index < 0 || grabbed[index]) return;
  // The plug-in takes the host's value by the same rule: what it refuses, the UI does not show.
  const float position = lv2ports::positionOf(parameters, port, value);
  if (!parameters.accepts(index, position)) return;
  parameters.setNormalized(index, position);
  editor.setParameter(index, parameters.getNormalized(index));
}

void CVeltranLV2UI::changeParameter(int index, float value) {
  if (!isParameterIndex(index) || !parameters.accepts(index, value)) return;
  parameters.setNormalized(index, value);
  const std::uint32_t port = lv2ports::portOfParameter(index);
  if (port < lv2ports::kNumPorts) {
    // The stored value, after the curve and its stepping, in the port's units.
    const float portValue = lv2ports::currentPortValue(parameters, port);
    write(controller, port, sizeof portValue, 0, &portValue);
  }
  // As the VST effect does: the editor is shown the value as stored.
  editor.setParameter(index, parameters.getNormalized(index));
}

void CVeltranLV2UI::touchPort(int index, bool held) {
  if (!isParameterIndex(index)) return;
  grabbed[index] = held;
  const std::uint32_t port = lv2ports::portOfParameter(index);
  if (touch && port < lv2ports::kNumPorts) touch->touch(touch->handle, port, held);
}

void CVeltranLV2UI::automateParameter(int index, float value) {
  changeParameter(index, value);
}

float CVeltranLV2UI::parameterValue(int index) {
  if (index >= kNeedleMeterReadout && index <= kRightTubeReadout)
    return readouts[index - kNeedleMeterReadout];
  return isParameterIndex(index) ? parameters.getNormalized(index) : 0.0f;
}

void CVeltranLV2UI::beginParameterEdit(int index) {
  touchPort(index, true);
}
void CVeltranLV2UI::endParameterEdit(int index) {
  touchPort(index, false);
}
ProgramStore& CVeltranLV2UI::programStore() {
  return programs;
}
// LV2 hosts take names and values from the ports and the bundle; there is nothing to redraw.
void CVeltranLV2UI::displayChanged() {}

void CVeltranLV2UI::applyProgramParameter(int index, float value) {
  changeParameter(index, value);
}
float CVeltranLV2UI::currentProgramParameter(int index) {
  return parameters.getNormalized(index);
}
void CVeltranLV2UI::programDisplayChanged() {}
void CVeltranLV2UI::programApplied() {
  editor.refreshPresetName();
}
