#include "formats/lv2/LV2Messages.h"

#include <lv2/atom/util.h>

#include <cstring>

#include "formats/lv2/LV2URIs.h"

namespace lv2messages {

bool mapUrids(const LV2_Feature* const* features, Urids& urids, LV2_Atom_Forge& forge) {
  const LV2_URID_Map* map = nullptr;
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
    if (std::strcmp((*feature)->URI, LV2_URID__map) == 0)
      map = static_cast<const LV2_URID_Map*>((*feature)->data);
  if (!map) return false;
  urids.sequence = map->map(map->handle, LV2_ATOM__Sequence);
  urids.object = map->map(map->handle, LV2_ATOM__Object);
  urids.string = map->map(map->handle, LV2_ATOM__String);
  urids.chunk = map->map(map->handle, LV2_ATOM__Chunk);
  urids.eventTransfer = map->map(map->handle, LV2_ATOM__eventTransfer);
  urids.nameMessage = map->map(map->handle, lv2uris::kProgramNameMessage);
  urids.nameRequest = map->map(map->handle, lv2uris::kProgramNameRequest);
  urids.nameProperty = map->map(map->handle, lv2uris::kProgramNameProperty);
  urids.stateRecord = map->map(map->handle, lv2uris::kStateRecord);
  lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(map));
  return true;
}

bool forge(LV2_Atom_Forge& forge, const Urids& urids, const char* name) {
  LV2_Atom_Forge_Frame frame;
  if (!lv2_atom_forge_object(&forge, &frame, 0, name ? urids.nameMessage : urids.nameRequest)) return false;
  if (name) {
    const uint32_t length = static_cast<uint32_t>(strnlen(name, kNameSize - 1));
    if (!lv2_atom_forge_key(&forge, urids.nameProperty) || !lv2_atom_forge_string(&forge, name, length))
      return false;
  }
  lv2_atom_forge_pop(&forge, &frame);
  return true;
}

Kind read(const Urids& urids, const LV2_Atom* atom, char name[kNameSize]) {
  if (!atom || atom->type != urids.object || atom->size < sizeof(LV2_Atom_Object_Body)) return Kind::none;
  const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
  if (object->body.otype == urids.nameRequest) return Kind::request;
  if (object->body.otype != urids.nameMessage) return Kind::none;
  const LV2_Atom* value = nullptr;
  lv2_atom_object_get(object, urids.nameProperty, &value, 0);
  if (!value || value->type != urids.string) return Kind::none;
  // The string's body holds value->size bytes, its NUL among them.
  const char* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
  const size_t length = strnlen(text, value->size < kNameSize ? value->size : kNameSize - 1);
  std::memcpy(name, text, length);
  name[length] = 0;
  return Kind::programName;
}

}  // namespace lv2messages
