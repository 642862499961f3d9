// The LV2 edition's program name: the plug-in keeps it in the host's session through the state
// interface (the core's state record), takes it from the UI's messages and tells the UI on request
// or after a restore, so a session brings back the name the user last chose.
#include <gtest/gtest.h>
#include <lv2/atom/util.h>
#include <lv2/state/state.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/lv2/CVeltranLV2Plugin.h"
#include "formats/lv2/CVeltranLV2UI.h"
#include "presets/PresetFileFormat.h"

namespace {

using namespace lv2ports;

struct UridMap {
  UridMap() {
    feature.URI = LV2_URID__map;
    feature.data = &map;
  }
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = static_cast<UridMap*>(handle)->uris;
    for (size_t i = 0; i < uris.size(); ++i)
      if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
  }
  std::vector<std::string> uris;
  LV2_URID_Map map{this, mapUri};
  LV2_Feature feature{};
  const LV2_Feature* features[2] = {&feature, nullptr};
};

struct Session {
  struct Value {
    std::vector<unsigned char> bytes;
    std::uint32_t type;
  };
  std::map<std::uint32_t, Value> values;
  static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                uint32_t type, uint32_t) {
    const auto* bytes = static_cast<const unsigned char*>(value);
    static_cast<Session*>(handle)->values[key] = {std::vector<unsigned char>(bytes, bytes + size), type};
    return LV2_STATE_SUCCESS;
  }
  static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) {
    auto& values = static_cast<Session*>(handle)->values;
    auto found = values.find(key);
    if (found == values.end()) return nullptr;
    *size = found->second.bytes.size();
    *type = found->second.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return found->second.bytes.data();
  }
};

/// A plug-in with its audio ports on silent buffers and its message ports on sequences of this
/// object's: messages queued for it go in at the next run, what it says comes out.
struct Plugin {
  explicit Plugin(UridMap& map) : plugin(48000.0, map.features) {
    lv2messages::mapUrids(map.features, urids, forge);
    for (std::uint32_t port : {kLeftIn, kRightIn, kLeftOut, kRightOut})
      plugin.connectPort(port, port < kLeftOut ? silence : scratch[port - kLeftOut]);
    plugin.connectPort(kMessagesInPort, &in.sequence);
    plugin.connectPort(kMessagesOutPort, &out.sequence);
  }
  /// Runs once with the given atoms as events, and returns the program names it sent.
  std::vector<std::string> run(const std::vector<std::vector<std::uint8_t>>& atoms) {
    lv2_atom_forge_set_buffer(&forge, in.bytes, sizeof in);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    for (const auto& atom : atoms) {
      lv2_atom_forge_frame_time(&forge, 0);
      lv2_atom_forge_write(&forge, atom.data(), static_cast<uint32_t>(atom.size()));
    }
    lv2_atom_forge_pop(&forge, &frame);
    out.sequence.atom.size = sizeof out - sizeof(LV2_Atom);
    plugin.run(64);
    std::vector<std::string> names;
    LV2_ATOM_SEQUENCE_FOREACH(&out.sequence, event) {
      char name[lv2messages::kNameSize];
      if (lv2messages::read(urids, &event->body, name) == lv2messages::Kind::programName)
        names.push_back(name);
      sent.emplace_back(
          reinterpret_cast<const std::uint8_t*>(&event->body),
          reinterpret_cast<const std::uint8_t*>(&event->body) + lv2_atom_total_size(&event->body));
    }
    return names;
  }
  std::vector<std::uint8_t> message(const char* name) {
    alignas(8) std::uint8_t buffer[128];
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    lv2messages::forge(forge, urids, name);
    return {buffer, buffer + lv2_atom_total_size(reinterpret_cast<LV2_Atom*>(buffer))};
  }

  CVeltranLV2Plugin plugin;
  lv2messages::Urids urids{};
  LV2_Atom_Forge forge{};
  float silence[64] = {};
  float scratch[2][64] = {};
  union SequenceBuffer {
    LV2_Atom_Sequence sequence;
    std::uint8_t bytes[512];
  };
  SequenceBuffer in{}, out{};
  /// Every atom the plug-in sent, whole.
  std::vector<std::vector<std::uint8_t>> sent;
};

std::string programName(const CVeltranEffect& effect) {
  char name[32];
  effect.getProgramName(name);
  return name;
}

TEST(LV2State, TheSessionKeepsTheNameTheUISent) {
  UridMap map;
  Plugin first(map);
  EXPECT_TRUE(first.run({first.message("Vocal Bus")}).empty());
  Session session;
  ASSERT_EQ(first.plugin.save(&Session::store, &session), LV2_STATE_SUCCESS);
  const LV2_URID key = UridMap::mapUri(&map, "urn:halvo:veltran#state");
  ASSERT_EQ(session.values.count(key), 1u);
  const Session::Value& stored = session.values[key];
  EXPECT_EQ(stored.type, UridMap::mapUri(&map, LV2_ATOM__Chunk));
  ASSERT_EQ(stored.bytes.size(),
            first.plugin.core().hasKeyInput() ? staterecord::kSize : staterecord::kVersion1Size);
  PresetRecord record{};
  ASSERT_TRUE(decodePresetFile(stored.bytes.data(), kPresetFileSize, record))
      << "a preset file's bytes first";
  EXPECT_STREQ(record.name, "Vocal Bus");
  EXPECT_EQ(record.values[kRatio], first.plugin.core().getParameter(kRatio));

  // A new instance takes the name back and tells the UI at its next run, once.
  Plugin second(map);
  ASSERT_EQ(second.plugin.restore(&Session::retrieve, &session), LV2_STATE_SUCCESS);
  EXPECT_EQ(programName(second.plugin.core()), "Vocal Bus");
  EXPECT_EQ(second.run({}), std::vector<std::string>{"Vocal Bus"});
  EXPECT_TRUE(second.run({}).empty());
  // And answers a request.
  EXPECT_EQ(second.run({second.message(nullptr)}), std::vector<std::string>{"Vocal Bus"});
}

TEST(LV2State, ARestoreItCannotReadChangesNothing) {
  UridMap map;
  Plugin plugin(map);
  const LV2_URID key = UridMap::mapUri(&map, "urn:halvo:veltran#state");
  Session empty, wrongType, shortRecord;
  wrongType.values[key] = {std::vector<unsigned char>(staterecord::kSize),
                           UridMap::mapUri(&map, LV2_ATOM__String)};
  shortRecord.values[key] = {std::vector<unsigned char>(40), UridMap::mapUri(&map, LV2_ATOM__Chunk)};
  EXPECT_EQ(plugin.plugin.restore(&Session::retrieve, &empty), LV2_STATE_ERR_NO_PROPERTY);
  EXPECT_EQ(plugin.plugin.restore(&Session::retrieve, &wrongType), LV2_STATE_ERR_BAD_TYPE);
  EXPECT_EQ(plugin.plugin.restore(&Session::retrieve, &shortRecord), LV2_STATE_ERR_UNKNOWN);
  EXPECT_EQ(programName(plugin.plugin.core()), "Factory Setting");
  EXPECT_TRUE(plugin.run({}).empty());

  // Without urid:map there are no messages and no state to keep.
  CVeltranLV2Plugin bare(48000.0);
  Session session;
  EXPECT_EQ(bare.save(&Session::store, &session), LV2_STATE_ERR_NO_FEATURE);
}

// Key is a port: the host keeps and restores its value as it does the other control ports', so a
// restore leaves the key control to the port even where the record holds it.
TEST(LV2State, TheKeyComesBackThroughItsPortNotTheRecord) {
  UridMap map;
  Plugin first(map), second(map);
  float external = 1.0f, internal = 0.0f;
  first.plugin.connectPort(kKeyPort, &external);
  second.plugin.connectPort(kKeyPort, &internal);
  first.run({});
  second.run({});
  ASSERT_EQ(first.plugin.core().getParameter(kKeyControlIndex), 1.0f);
  Session session;
  ASSERT_EQ(first.plugin.save(&Session::store, &session), LV2_STATE_SUCCESS);
  ASSERT_EQ(second.plugin.restore(&Session::retrieve, &session), LV2_STATE_SUCCESS);
  EXPECT_EQ(second.plugin.core().getParameter(kKeyControlIndex), 0.0f);
  // The host's restore of the port is what moves it.
  internal = 1.0f;
  second.run({});
  EXPECT_EQ(second.plugin.core().getParameter(kKeyControlIndex), 1.0f);
}

struct UIHost {
  std::vector<std::vector<std::uint8_t>> messages;
  static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t, const void* buffer) {
    if (port != kMessagesInPort) return;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    static_cast<UIHost*>(controller)->messages.emplace_back(bytes, bytes + size);
  }
};

TEST(LV2State, TheUIAndThePluginShareTheProgramName) {
  const auto dataHome =
      std::filesystem::temp_directory_path() / ("veltran-lv2-state-" + std::to_string(getpid()));
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  UridMap map;
  Plugin plugin(map);
  plugin.run({plugin.message("From The Session")});

  // The UI asks once the host runs it (here its first port event); the plug-in's answer names the
  // UI's program.
  UIHost host;
  CVeltranLV2UI ui(&UIHost::write, &host, map.features);
  EXPECT_TRUE(host.messages.empty()) << "a write from instantiation";
  const float threshold = 0.0f;
  ui.portEvent(kThresholdPort, sizeof threshold, 0, &threshold);
  ui.portEvent(kRatioPort, sizeof threshold, 0, &threshold);
  ASSERT_EQ(host.messages.size(), 1u);
  plugin.sent.clear();
  ASSERT_EQ(plugin.run(host.messages), std::vector<std::string>{"From The Session"});
  const LV2_URID eventTransfer = UridMap::mapUri(&map, LV2_ATOM__eventTransfer);
  for (const auto& atom : plugin.sent)
    ui.portEvent(kMessagesOutPort, static_cast<uint32_t>(atom.size()), eventTransfer, atom.data());
  EXPECT_EQ(programName(ui.core()), "From The Session");

  // A program applied in the UI names the plug-in's, once.
  host.messages.clear();
  ui.core().programStore().loadFactoryProgram();
  ASSERT_EQ(host.messages.size(), 1u);
  plugin.run(host.messages);
  Session session;
  plugin.plugin.save(&Session::store, &session);
  PresetRecord record{};
  decodePresetFile(session.values.begin()->second.bytes.data(), kPresetFileSize, record);
  EXPECT_STREQ(record.name, "Factory Setting");
  std::filesystem::remove_all(dataHome);
}

}  // namespace
