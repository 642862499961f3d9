#include "formats/lv2/CVeltranLV2UI.h"

#include <lv2/atom/util.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

#include "parameters/EffectIdentity.h"
#include "toolkit/CFrame.h"

namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
    if (std::strcmp((*feature)->URI, uri) == 0) return (*feature)->data;
  return nullptr;
}

// The host's ui:scaleFactor among its options (a float, 1 for 100%), or 0 where it gives none.
double hostScaleFactor(const LV2_Feature* const* features) {
  const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
  const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
  if (!map || !options) return 0.0;
  const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
  const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
  for (const LV2_Options_Option* option = options; option->key != 0; ++option)
    if (option->key == scaleFactor && option->type == floatType && option->size == sizeof(float) &&
        option->value)
      return *static_cast<const float*>(option->value);
  return 0.0;
}

}  // namespace

CVeltranLV2UI::CVeltranLV2UI(LV2UI_Write_Function write, LV2UI_Controller controller,
                             const LV2_Feature* const* features)
    : write(write),
      controller(controller),
      effect(*this, 44100.0f, KeyInput::stereo),
      editor(nullptr, effect) {
  parent = const_cast<void*>(featureData(features, LV2_UI__parent));
  resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
  touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
  editor.setHostScale(hostScaleFactor(features));
  // A new scale resizes the window through ui:resize; a host without it sizes its parent from
  // the child it gets, so the editor may take any size.
  editor.requestWindowSize = [this](int width, int height) {
    return !resize || resize->ui_resize(resize->handle, width, height) == 0;
  };
  hasUrids = lv2messages::mapUrids(features, urids, forge);
  // The plug-in starts from the factory program; the host's port events bring anything else, and
  // the plug-in's answer the program name.
  effect.defineAll();
  effect.setProgramName(identity::kFactoryProgramName);
  std::strcpy(sharedName, identity::kFactoryProgramName);
}

// The request goes out once the host is running the UI (its first port event or idle call), not
// from instantiation, when a host may not take writes yet.
void CVeltranLV2UI::askForProgramName() {
  if (askedForName) return;
  askedForName = true;
  sendMessage(nullptr);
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
  askForProgramName();
  if (ownWindow && ownWindow->closeRequested()) {
    hide();
    return 1;
  }
  editor.idle();
  return 0;
}

void CVeltranLV2UI::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                              const void* buffer) {
  askForProgramName();
  if (port == lv2ports::kMessagesOutPort && hasUrids && format == urids.eventTransfer && buffer &&
      size >= sizeof(LV2_Atom)) {
    char name[lv2messages::kNameSize];
    if (lv2messages::read(urids, static_cast<const LV2_Atom*>(buffer), name) ==
        lv2messages::Kind::programName) {
      std::strcpy(sharedName, name);
      effect.setProgramName(name);
      editor.refreshPresetName();
    }
    return;
  }
  if (format != 0 || size != sizeof(float) || !buffer) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  if (port < lv2ports::kNumPorts && lv2ports::kPorts[port].role == lv2ports::PortRole::readout) {
    const int source = lv2ports::kPorts[port].source;
    if (source >= kNeedleMeterReadout && source <= kRightTubeReadout)
      readouts[source - kNeedleMeterReadout] = value;
    else if (source == kKeyRoutedReadout)
      keyRouted = value;
    return;
  }
  const int index = lv2ports::parameterOfPort(port);
  if (index < 0 || grabbed[index]) return;
  // The plug-in takes the host's value by the same rule: what it refuses, the UI does not show.
  effect.setParameter(index, index == kKeyControlIndex
                                 ? lv2ports::keyPositionOf(value)
                                 : lv2ports::positionOf(effect.parameterTable(), port, value));
}

void CVeltranLV2UI::automateParameter(int index, float position) {
  if (!effect.setParameter(index, position)) return;
  const std::uint32_t port = lv2ports::portOfParameter(index);
  if (port < lv2ports::kNumPorts) {
    // The stored value, after the curve and its stepping, in the port's units.
    const float portValue = index == kKeyControlIndex
                                ? lv2ports::keyPortValueOf(effect.getParameter(index))
                                : lv2ports::currentPortValue(effect.parameterTable(), port);
    write(controller, port, sizeof portValue, 0, &portValue);
  }
}

void CVeltranLV2UI::touchPort(int index, bool held) {
  if (!isParameterIndex(index) && index != kKeyControlIndex) return;
  grabbed[index] = held;
  const std::uint32_t port = lv2ports::portOfParameter(index);
  if (touch && port < lv2ports::kNumPorts) touch->touch(touch->handle, port, held);
}

void CVeltranLV2UI::beginParameterEdit(int index) {
  touchPort(index, true);
}
void CVeltranLV2UI::endParameterEdit(int index) {
  touchPort(index, false);
}

// LV2 hosts take names and values from the ports and the bundle; what may have changed is the
// program name (a save), which the plug-in keeps.
void CVeltranLV2UI::displayChanged() {
  sendProgramName();
}

// The editor is shown the value as stored, after the curve and its stepping.
void CVeltranLV2UI::showParameter(int index, float position) {
  editor.setParameter(index, position);
}

void CVeltranLV2UI::showProgramName() {
  editor.refreshPresetName();
  sendProgramName();
}

bool CVeltranLV2UI::remoteReadout(int index, float& value) {
  if (index == kKeyRoutedReadout) {
    value = keyRouted;
    return true;
  }
  if (index < kNeedleMeterReadout || index > kRightTubeReadout) return false;
  value = readouts[index - kNeedleMeterReadout];
  return true;
}

void CVeltranLV2UI::sendMessage(const char* name) {
  if (!hasUrids) return;
  alignas(8) std::uint8_t buffer[128];
  lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
  if (!lv2messages::forge(forge, urids, name)) return;
  const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
  write(controller, lv2ports::kMessagesInPort, lv2_atom_total_size(atom), urids.eventTransfer, atom);
}

void CVeltranLV2UI::sendProgramName() {
  char name[lv2messages::kNameSize];
  effect.getProgramName(name);
  if (std::strcmp(name, sharedName) == 0) return;
  std::strcpy(sharedName, name);
  sendMessage(name);
}
