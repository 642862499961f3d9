// The UI library's one export: the descriptor that hands the host CVeltranLV2UI, with the idle and
// show interfaces.
#include <lv2/ui/ui.h>

#include <cstring>
#include <new>

#include "formats/lv2/CVeltranLV2UI.h"
#include "formats/lv2/LV2URIs.h"

namespace {

CVeltranLV2UI* uiOf(LV2UI_Handle handle) {
  return static_cast<CVeltranLV2UI*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  if (!pluginUri || std::strcmp(pluginUri, lv2uris::kPlugin) != 0 || !write) return nullptr;
  auto* ui = new (std::nothrow) CVeltranLV2UI(write, controller, features);
  if (!ui) return nullptr;
  // Without ui:parent the host shows the UI through the show interface, if at all.
  void* window = ui->openInParent();
  if (ui->hasParent() && !window) {
    delete ui;
    return nullptr;
  }
  if (widget) *widget = window;
  return ui;
}

void cleanup(LV2UI_Handle handle) {
  delete uiOf(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  uiOf(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
  return uiOf(handle)->idle();
}
int show(LV2UI_Handle handle) {
  return uiOf(handle)->show();
}
int hide(LV2UI_Handle handle) {
  return uiOf(handle)->hide();
}

const LV2UI_Idle_Interface kIdleInterface = {idle};
const LV2UI_Show_Interface kShowInterface = {show, hide};

const void* extensionData(const char* uri) {
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
  if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShowInterface;
  return nullptr;
}

const LV2UI_Descriptor kDescriptor = {lv2uris::kUI, instantiate, cleanup, portEvent, extensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
