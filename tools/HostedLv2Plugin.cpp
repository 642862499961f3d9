/*
 * Hosts one LV2 plug-in through lilv, from reading its bundle to running blocks of audio. Loading
 * picks the plug-in, sorts its ports by kind and builds an instance; a change of rate or block
 * size builds a new one. The vectors of port values and buffers are the shared state: the plug-in
 * holds pointers into them, so setting a parameter just writes a float that the next run reads.
 * Audio and key ports are connected afresh for each block, the others once per instance.
 * Configuring is ignored between resume and suspend, so suspend comes first.
 */
#include "tools/HostedLv2Plugin.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/port-props/port-props.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The Debian headers of this LV2 version do not name it yet; the URI is the LV2 core's.
constexpr char kIsSideChain[] = LV2_CORE_PREFIX "isSideChain";
// The least size of an atom port's buffer; a port's own minimumSize can raise it but not lower it.
constexpr size_t kAtomBytes = 8192;

// The units of the LV2 units vocabulary by their fragment, for ports that name one without
// its symbol in the bundle.
const std::pair<const char*, const char*> kUnitSymbols[] = {
    {"db", "dB"},   {"ms", "ms"},        {"s", "s"},        {"hz", "Hz"},   {"khz", "kHz"},
    {"mhz", "MHz"}, {"pc", "%"},         {"bpm", "BPM"},    {"cent", "ct"}, {"semitone12TET", "semi"},
    {"oct", "oct"}, {"frame", "frames"}, {"degree", "deg"}, {"m", "m"},     {"cm", "cm"},
    {"mm", "mm"},   {"km", "km"},
};

// Copies the text of a node that stays with its owner; a null node gives an empty string. For a
// node the caller must free, takeText is the one to use.
std::string nodeText(const LilvNode* node) {
  if (node == nullptr) return std::string();
  const char* text = lilv_node_as_string(node);
  return text != nullptr ? text : "";
}

// The text of a node that lilv hands over to be freed.
std::string takeText(LilvNode* node) {
  // The copy has to come before the free, since the string lilv returns lives inside the node.
  std::string text = nodeText(node);
  lilv_node_free(node);
  return text;
}

// Takes ownership of the collection. The nodes inside belong to it, so their text is copied out
// before the one free at the end.
std::vector<std::string> takeUris(LilvNodes* nodes) {
  std::vector<std::string> uris;
  LILV_FOREACH(nodes, i, nodes) uris.push_back(nodeText(lilv_nodes_get(nodes, i)));
  lilv_nodes_free(nodes);
  return uris;
}

// Integer ports show no decimals, others six significant digits: 0.1234567 becomes "0.123457", and
// 3 becomes "3" either way.
std::string formatValue(float value, bool integer) {
  char text[32];
  if (integer)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

// Owns the lilv world and the instance made from it. The plugin pointer is borrowed from the world
// and dies with it. Nodes made by uri() belong to the caller, who frees them.
struct HostedLv2Plugin::World {
  LilvWorld* world = lilv_world_new();
  const LilvPlugin* plugin = nullptr;
  LilvInstance* instance = nullptr;
  LilvNode* uri(const char* text) { return lilv_new_uri(world, text); }
  ~World() {
    // The instance goes first, as it was made from plug-in data that the world holds.
    if (instance != nullptr) lilv_instance_free(instance);
    lilv_world_free(world);
  }
};

// Both features carry this object as their handle, which is how the static callbacks find the URID
// table. The plug-in keeps that address, so the object must not move while an instance lives.
HostedLv2Plugin::HostedLv2Plugin() {
  mapFeature.handle = this;
  mapFeature.map = &HostedLv2Plugin::mapUri;
  unmapFeature.handle = this;
  unmapFeature.unmap = &HostedLv2Plugin::unmapUri;
}

HostedLv2Plugin::~HostedLv2Plugin() {
  unload();
}

// Splits "bundle.lv2#uri" in two. For "/a/x.lv2#urn:p" the mark is 4, so the bundle is the first 8
// characters, "/a/x.lv2", and the URI starts at 4 + 4 + 1 = 9, "urn:p". Without a mark the whole
// path is the bundle and the URI is empty, which makes load take the first plug-in.
void HostedLv2Plugin::splitPath(const std::string& path, std::string& bundlePart, std::string& uriPart) {
  // The first '#' after a ".lv2" or ".lv2/" ends the bundle.
  size_t mark = path.find(".lv2#");
  size_t skip = 4;
  // With no ".lv2#" found, mark is npos, the largest size_t, so a slashed match always compares
  // lower and wins.
  if (const size_t slashed = path.find(".lv2/#"); slashed < mark) {
    mark = slashed;
    skip = 5;
  }
  bundlePart = mark == std::string::npos ? path : path.substr(0, mark + 4);
  uriPart = mark == std::string::npos ? std::string() : path.substr(mark + skip + 1);
}

// Gives each URI one lasting number. The id is the length of the name list after the push, so the
// first URI gets 1 and its name sits at index 0; 0 stays free because LV2 reserves it for "no
// URID".
LV2_URID HostedLv2Plugin::map(const char* uri) {
  auto found = urids.find(uri);
  if (found != urids.end()) return found->second;
  uridNames.push_back(uri);
  const LV2_URID id = static_cast<LV2_URID>(uridNames.size());
  urids.emplace(uri, id);
  return id;
}

LV2_URID HostedLv2Plugin::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
  return uri != nullptr ? static_cast<HostedLv2Plugin*>(handle)->map(uri) : 0;
}

// Undoes map by indexing with urid - 1; 0 and numbers not yet given out yield null.
const char* HostedLv2Plugin::unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
  const auto* self = static_cast<const HostedLv2Plugin*>(handle);
  return urid >= 1 && urid <= self->uridNames.size() ? self->uridNames[urid - 1].c_str() : nullptr;
}

// Runs in a fixed order: find the plug-in, check its description and features, read its ports,
// then instantiate, which needs the port list. A failure after the world is made sets error and
// unloads, so no half-loaded plug-in stays behind.
bool HostedLv2Plugin::load(const std::string& path, std::string& error) {
  unload();
  namespace fs = std::filesystem;
  std::string wanted;
  splitPath(path, bundle, wanted);
  std::error_code failed;
  if (!fs::is_directory(bundle, failed)) {
    error = "cannot load LV2 bundle '" + bundle + "': no such folder";
    return false;
  }
  // LV2 bundle URIs end in a slash, because names inside the bundle resolve against them; a
  // missing one is added below.
  const std::string folder = fs::absolute(bundle, failed).lexically_normal().string();
  world = new World;
  LilvNode* bundleUri =
      lilv_new_file_uri(world->world, nullptr, (folder.back() == '/' ? folder : folder + "/").c_str());
  lilv_world_load_bundle(world->world, bundleUri);
  // Only this bundle is read, so every plug-in the world knows is one of its own.
  const LilvPlugins* all = lilv_world_get_all_plugins(world->world);
  bundlePlugins = lilv_plugins_size(all);
  lilv_node_free(bundleUri);
  if (!wanted.empty()) {
    LilvNode* node = world->uri(wanted.c_str());
    world->plugin = lilv_plugins_get_by_uri(all, node);
    lilv_node_free(node);
    if (world->plugin == nullptr) {
      error = "the LV2 bundle '" + bundle + "' has no plug-in <" + wanted + ">";
      unload();
      return false;
    }
  } else {
    LilvIter* first = lilv_plugins_begin(all);
    world->plugin = lilv_plugins_is_end(all, first) ? nullptr : lilv_plugins_get(all, first);
    if (world->plugin == nullptr) {
      error = "the LV2 bundle '" + bundle + "' describes no plug-in (no manifest.ttl, or none in it)";
      unload();
      return false;
    }
  }
  // Borrowed from the world, so it is not freed here.
  const LilvPlugin* plugin = world->plugin;
  pluginUri = nodeText(lilv_plugin_get_uri(plugin));
  if (!lilv_plugin_verify(plugin)) {
    error = "the LV2 plug-in <" + pluginUri + "> in '" + bundle +
            "' is described incompletely (lilv_plugin_verify)";
    unload();
    return false;
  }
  pluginName = takeText(lilv_plugin_get_name(plugin));
  authorName = takeText(lilv_plugin_get_author_name(plugin));
  if (const LilvNode* library = lilv_plugin_get_library_uri(plugin)) {
    // lilv allocates the parsed path, hence lilv_free. If the URI is not a file path, the raw URI
    // text is kept instead.
    char* file = lilv_file_uri_parse(lilv_node_as_uri(library), nullptr);
    binary = file != nullptr ? file : nodeText(library);
    lilv_free(file);
  }
  // The class as the bundle gives it (rdf:type): lilv knows no class labels without the LV2 path.
  LilvNode* type = world->uri(LILV_NS_RDF "type");
  // The core's classes alone (a bundle may call its plug-in a doap:Project too), the most
  // particular one: lv2:CompressorPlugin before lv2:Plugin.
  const std::string core = LV2_CORE_PREFIX;
  for (const std::string& name : takeUris(lilv_plugin_get_value(plugin, type)))
    if (name.compare(0, core.size(), core) == 0 && (pluginClass.empty() || pluginClass == "Plugin"))
      pluginClass = name.substr(core.size());
  if (pluginClass.empty()) pluginClass = "Plugin";
  lilv_node_free(type);
  required = takeUris(lilv_plugin_get_required_features(plugin));
  optionalOnes = takeUris(lilv_plugin_get_optional_features(plugin));
  const char* const offered[] = {LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options,
                                 LV2_BUF_SIZE__boundedBlockLength};
  // One required feature outside the offered list ends the load, since LV2 forbids running a
  // plug-in without it. Optional features are merely recorded.
  for (const std::string& feature : required) {
    bool known = false;
    for (const char* ours : offered) known = known || feature == ours;
    if (!known) {
      error = "the LV2 plug-in <" + pluginUri + "> requires the feature <" + feature +
              ">, which vsthost does not offer";
      unload();
      return false;
    }
  }
  if (!readPorts(error)) {
    unload();
    return false;
  }
  // A starting rate and block size, so that an instance and its latency exist before the first
  // configure. If configure asks for these same values, the instance is kept.
  currentRate = 44100.0;
  currentBlock = 512;
  if (!instantiate(error)) {
    unload();
    return false;
  }
  return true;
}

// Works in two passes: the first describes each port from the bundle, the second sizes the buffers
// and files audio, key and control input ports into lists. A port that cannot be fed ends the
// first pass early.
bool HostedLv2Plugin::readPorts(std::string& error) {
  const LilvPlugin* plugin = world->plugin;
  LilvNode* inputClass = world->uri(LV2_CORE__InputPort);
  LilvNode* outputClass = world->uri(LV2_CORE__OutputPort);
  LilvNode* audioClass = world->uri(LV2_CORE__AudioPort);
  LilvNode* controlClass = world->uri(LV2_CORE__ControlPort);
  LilvNode* atomClass = world->uri(LV2_ATOM__AtomPort);
  LilvNode* cvClass = world->uri(LV2_CORE__CVPort);
  LilvNode* sideChain = world->uri(kIsSideChain);
  LilvNode* optional = world->uri(LV2_CORE__connectionOptional);
  LilvNode* integer = world->uri(LV2_CORE__integer);
  LilvNode* toggled = world->uri(LV2_CORE__toggled);
  LilvNode* enumeration = world->uri(LV2_CORE__enumeration);
  LilvNode* logarithmic = world->uri(LV2_PORT_PROPS__logarithmic);
  LilvNode* reportsLatency = world->uri(LV2_CORE__reportsLatency);
  LilvNode* designation = world->uri(LV2_CORE__designation);
  LilvNode* latency = world->uri(LV2_CORE__latency);
  LilvNode* unitPredicate = world->uri(LV2_UNITS__unit);
  LilvNode* unitSymbol = world->uri(LV2_UNITS__symbol);
  LilvNode* minimumSize = world->uri(LV2_RESIZE_PORT__minimumSize);

  // A flag rather than an early return, so that the nodes made above are still freed after the
  // loop.
  bool good = true;
  const uint32_t count = lilv_plugin_get_num_ports(plugin);
  portList.assign(count, Port{});
  for (uint32_t i = 0; i < count && good; ++i) {
    const LilvPort* lilvPort = lilv_plugin_get_port_by_index(plugin, i);
    Port& port = portList[i];
    port.index = i;
    port.symbol = nodeText(lilv_port_get_symbol(plugin, lilvPort));
    port.name = takeText(lilv_port_get_name(plugin, lilvPort));
    port.optional = lilv_port_has_property(plugin, lilvPort, optional);
    const bool in = lilv_port_is_a(plugin, lilvPort, inputClass);
    if (lilv_port_is_a(plugin, lilvPort, audioClass))
      port.kind = !in                                                   ? Port::AudioOut
                  : lilv_port_has_property(plugin, lilvPort, sideChain) ? Port::KeyIn
                                                                        : Port::AudioIn;
    else if (lilv_port_is_a(plugin, lilvPort, controlClass))
      port.kind = in ? Port::ControlIn : Port::ControlOut;
    else if (lilv_port_is_a(plugin, lilvPort, atomClass))
      port.kind = in ? Port::AtomIn : Port::AtomOut;
    else if (lilv_port_is_a(plugin, lilvPort, cvClass))
      port.kind = in ? Port::CvIn : Port::CvOut;
    // A port of no known class is tolerated if the plug-in lets it stay unconnected; connectFixed
    // then gives it null.
    if (port.kind == Port::Other && !port.optional) {
      error =
          "the LV2 plug-in <" + pluginUri + "> has port '" + port.symbol + "' of a kind vsthost cannot feed";
      good = false;
    }
    if (!in && !lilv_port_is_a(plugin, lilvPort, outputClass) && port.kind != Port::Other) {
      error = "the LV2 plug-in's port '" + port.symbol + "' is neither an input nor an output";
      good = false;
    }
    if (port.kind == Port::ControlIn || port.kind == Port::ControlOut) {
      // The three nodes are handed over to be freed. Where the bundle gives no range, 0 to 1 is
      // used, and a missing default becomes the minimum.
      LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
      lilv_port_get_range(plugin, lilvPort, &def, &min, &max);
      port.minimum = min != nullptr ? lilv_node_as_float(min) : 0.0f;
      port.maximum = max != nullptr ? lilv_node_as_float(max) : 1.0f;
      port.defaultValue = def != nullptr ? lilv_node_as_float(def) : port.minimum;
      lilv_node_free(def);
      lilv_node_free(min);
      lilv_node_free(max);
      port.toggled = lilv_port_has_property(plugin, lilvPort, toggled);
      // Toggles and enumerations count as integer too, so setPlainValue rounds them and they are
      // shown without decimals.
      port.integer = port.toggled || lilv_port_has_property(plugin, lilvPort, integer) ||
                     lilv_port_has_property(plugin, lilvPort, enumeration);
      port.logarithmic = lilv_port_has_property(plugin, lilvPort, logarithmic);
      port.reportsLatency =
          port.kind == Port::ControlOut && lilv_port_has_property(plugin, lilvPort, reportsLatency);
      // A bundle can mark its latency port in two ways, by the reportsLatency property or by the
      // latency designation; either is enough, but just on a control output.
      if (LilvNodes* designations = lilv_port_get_value(plugin, lilvPort, designation)) {
        port.reportsLatency = port.reportsLatency ||
                              (port.kind == Port::ControlOut && lilv_nodes_contains(designations, latency));
        lilv_nodes_free(designations);
      }
      if (LilvScalePoints* points = lilv_port_get_scale_points(plugin, lilvPort)) {
        LILV_FOREACH(scale_points, p, points) {
          const LilvScalePoint* point = lilv_scale_points_get(points, p);
          port.scalePoints.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                        nodeText(lilv_scale_point_get_label(point)));
        }
        lilv_scale_points_free(points);
      }
      // A symbol given by the bundle wins. Otherwise a URI in the LV2 units vocabulary is cut to
      // its fragment and looked up in the table, so the prefix followed by "db" gives "dB". A unit
      // found in neither leaves the port's unit as it was.
      if (LilvNode* unit = lilv_port_get(plugin, lilvPort, unitPredicate)) {
        LilvNode* symbol = lilv_world_get(world->world, unit, unitSymbol, nullptr);
        if (symbol != nullptr) {
          port.unit = takeText(symbol);
        } else if (lilv_node_is_uri(unit)) {
          const std::string text = nodeText(unit), prefix = LV2_UNITS_PREFIX;
          if (text.compare(0, prefix.size(), prefix) == 0)
            for (const auto& [fragment, shown] : kUnitSymbols)
              if (text.substr(prefix.size()) == fragment) port.unit = shown;
        }
        lilv_node_free(unit);
      }
    }
    if (port.kind == Port::AtomIn || port.kind == Port::AtomOut) {
      port.atomBytes = kAtomBytes;
      if (LilvNode* size = lilv_port_get(plugin, lilvPort, minimumSize)) {
        // A minimumSize of 32768 gives 32768 bytes, while 1024 still gives 8192.
        if (lilv_node_is_int(size)) port.atomBytes = std::max<size_t>(kAtomBytes, lilv_node_as_int(size));
        lilv_node_free(size);
      }
    }
  }
  for (LilvNode* node : {inputClass, outputClass, audioClass, controlClass, atomClass, cvClass, sideChain,
                         optional, integer, toggled, enumeration, logarithmic, reportsLatency, designation,
                         latency, unitPredicate, unitSymbol, minimumSize})
    lilv_node_free(node);
  if (!good) return false;

  // These are sized once per load. connectFixed hands their addresses to the plug-in, so resizing
  // values or an atom buffer while an instance lives would leave it with dangling pointers.
  values.assign(count, 0.0f);
  portBuffers.assign(count, std::vector<float>());
  atomBuffers.assign(count, std::vector<uint64_t>());
  // The lists keep the plug-in's port order, and the place in a list is the channel number run
  // uses: inputs[0] goes to the first audio input that is not a side chain.
  for (const Port& port : portList) {
    switch (port.kind) {
      case Port::AudioIn:
        inputPorts.push_back(port.index);
        break;
      case Port::KeyIn:
        keyPorts.push_back(port.index);
        break;
      case Port::AudioOut:
        outputPorts.push_back(port.index);
        break;
      case Port::ControlIn:
        parameterPorts.push_back(port.index);
        break;
      default:
        break;
    }
    values[port.index] = port.defaultValue;
    // Whole 64-bit words, rounded up, because LV2 atoms need 8-byte alignment: 8192 bytes make
    // 1024 words, and 10001 bytes make 1251.
    if (port.atomBytes > 0) atomBuffers[port.index].assign((port.atomBytes + 7) / 8, 0);
  }
  return true;
}

// Replaces any instance with one for currentRate and currentBlock. The parameter values are not
// touched, so settings made before a configure carry over to the new instance. On failure no
// instance is left.
bool HostedLv2Plugin::instantiate(std::string& error) {
  freeInstance();
  // The options promise blocks of 1 to currentBlock frames, with currentBlock as the usual length
  // too. They point at members, not locals, so the values outlive this call.
  blockOption[0] = 1;
  blockOption[1] = blockOption[2] = currentBlock;
  rateOption = static_cast<float>(currentRate);
  const LV2_URID intType = map(LV2_ATOM__Int), floatType = map(LV2_ATOM__Float);
  options = {
      {LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType, &blockOption[0]},
      {LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType, &blockOption[1]},
      {LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType,
       &blockOption[2]},
      {LV2_OPTIONS_INSTANCE, 0, map(LV2_PARAMETERS__sampleRate), sizeof(float), floatType, &rateOption},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
  };
  const LV2_Feature mapping{LV2_URID__map, &mapFeature}, unmapping{LV2_URID__unmap, &unmapFeature},
      optionList{LV2_OPTIONS__options, options.data()}, bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr};
  const LV2_Feature* features[] = {&mapping, &unmapping, &optionList, &bounded, nullptr};
  world->instance = lilv_plugin_instantiate(world->plugin, currentRate, features);
  if (world->instance == nullptr) {
    error = "the LV2 plug-in <" + pluginUri + "> would not instantiate at " +
            std::to_string(static_cast<long long>(currentRate)) + " Hz";
    return false;
  }
  // Holds currentBlock frames, so a run must not ask for more than that while a key port reads
  // from it.
  silence.assign(static_cast<size_t>(currentBlock), 0.0f);
  for (const Port& port : portList)
    if (port.kind == Port::CvIn || port.kind == Port::CvOut || port.kind == Port::Other)
      portBuffers[port.index].assign(static_cast<size_t>(currentBlock), 0.0f);
  // Has to come before the trial run below, which would otherwise run with unconnected control
  // ports.
  connectFixed();
  // A latency is reported by running: one frame of silence, undone by the activation to come.
  for (const Port& port : portList) {
    if (!port.reportsLatency) continue;
    lilv_instance_activate(world->instance);
    // All input channels can share the one silent buffer since they are just read; each output
    // gets its own stretch of sink.
    std::vector<float*> none(std::max(numInputs(), numOutputs()), silence.data());
    std::vector<float> sink(static_cast<size_t>(currentBlock) * std::max(1, numOutputs()));
    std::vector<float*> outs(numOutputs());
    for (int o = 0; o < numOutputs(); ++o) outs[o] = sink.data() + static_cast<size_t>(o) * currentBlock;
    run(none.data(), nullptr, outs.data(), 1);
    lilv_instance_deactivate(world->instance);
    // One run fills in all control outputs, so a second latency port needs no run of its own.
    break;
  }
  return true;
}

// Connects the ports whose memory stays put for the life of an instance. Audio and key ports fall
// to the default case, as run connects them to the caller's buffers.
void HostedLv2Plugin::connectFixed() {
  LilvInstance* instance = world->instance;
  for (const Port& port : portList) {
    switch (port.kind) {
      case Port::ControlIn:
      case Port::ControlOut:
        lilv_instance_connect_port(instance, port.index, &values[port.index]);
        break;
      case Port::AtomIn:
      case Port::AtomOut:
        lilv_instance_connect_port(instance, port.index, atomBuffers[port.index].data());
        break;
      case Port::CvIn:
      case Port::CvOut:
        lilv_instance_connect_port(instance, port.index, portBuffers[port.index].data());
        break;
      case Port::Other:
        lilv_instance_connect_port(instance, port.index,
                                   port.optional ? nullptr : portBuffers[port.index].data());
        break;
      default:
        break;
    }
  }
}

// Does nothing while active, because a new instance would replace the one in use. Equal settings
// keep the present instance and its state. If instantiation fails, the warning is printed, resume
// then has no effect and run writes silence; calling again tries anew, since the instance is null.
void HostedLv2Plugin::configure(double sampleRate, int maxBlockSize) {
  if (active || world == nullptr) return;
  if (world->instance != nullptr && sampleRate == currentRate && maxBlockSize == currentBlock) return;
  currentRate = sampleRate;
  currentBlock = maxBlockSize;
  std::string error;
  if (!instantiate(error)) std::fprintf(stderr, "vsthost: warning: %s\n", error.c_str());
}

// LV2 wants activate and deactivate in pairs; the active flag makes a repeated resume or suspend
// harmless.
void HostedLv2Plugin::resume() {
  if (active || world == nullptr || world->instance == nullptr) return;
  lilv_instance_activate(world->instance);
  active = true;
}

void HostedLv2Plugin::suspend() {
  if (!active) return;
  lilv_instance_deactivate(world->instance);
  active = false;
}

// Two key ports "sc_l" and "sc_r" give "side-chain input ports sc_l, sc_r"; a single port drops
// the plural, and no key port gives an empty string.
std::string HostedLv2Plugin::keyDescription() const {
  std::string text;
  for (size_t port : keyPorts) text += (text.empty() ? "" : ", ") + portList[port].symbol;
  return keyPorts.empty() ? text
                          : "side-chain input port" + std::string(keyPorts.size() == 1 ? " " : "s ") + text;
}

// Refused while active, so whether the key is routed cannot switch on between the blocks of one
// active stretch. The choice lasts until unload, across configure calls.
bool HostedLv2Plugin::routeKey() {
  if (keyPorts.empty() || active) return false;
  keyIsRouted = true;
  return true;
}

// Reads what the plug-in last wrote to its latency port, first written by the trial run in
// instantiate. 63.6 frames round to 64, and a negative value counts as 0.
int HostedLv2Plugin::initialDelay() const {
  for (const Port& port : portList)
    if (port.reportsLatency) return std::max(0, static_cast<int>(std::lround(values[port.index])));
  return 0;
}

void HostedLv2Plugin::process(float** inputs, float** outputs, int frames) {
  run(inputs, nullptr, outputs, frames);
}

void HostedLv2Plugin::processWithKey(float** inputs, float** key, float** outputs, int frames) {
  run(inputs, key, outputs, frames);
}

// Handles one block, with or without a key. The caller's buffers may differ from call to call, so
// they are connected again each time. The frame count must stay within the configured block, the
// size of the silence and CV buffers and the limit promised to the plug-in.
void HostedLv2Plugin::run(float** inputs, float** key, float** outputs, int frames) {
  LilvInstance* instance = world != nullptr ? world->instance : nullptr;
  if (instance == nullptr) {
    // Without an instance the outputs would keep whatever the caller's buffers held, so they are
    // zeroed.
    for (int o = 0; o < numOutputs(); ++o) std::memset(outputs[o], 0, sizeof(float) * frames);
    return;
  }
  for (size_t i = 0; i < inputPorts.size(); ++i)
    lilv_instance_connect_port(instance, inputPorts[i], inputs[i]);
  for (size_t o = 0; o < outputPorts.size(); ++o)
    lilv_instance_connect_port(instance, outputPorts[o], outputs[o]);
  // An unrouted key: null where every key port may be left unconnected, else silence.
  bool allOptional = true;
  for (size_t port : keyPorts) allOptional = allOptional && portList[port].optional;
  for (size_t k = 0; k < keyPorts.size(); ++k) {
    // A routed key reads the caller's channels. If the key is routed but this call brings none, as
    // through process, it gets silence and not null, so the plug-in sees a connected key that is
    // quiet.
    float* data = keyIsRouted && key != nullptr ? key[k]
                  : allOptional && !keyIsRouted ? nullptr
                                                : silence.data();
    lilv_instance_connect_port(instance, keyPorts[k], data);
  }
  // The headers are written again before each run, because the plug-in overwrites the one on an
  // output port with its own sequence.
  for (const Port& port : portList) {
    if (port.atomBytes == 0) continue;
    auto* atom = reinterpret_cast<LV2_Atom_Sequence*>(atomBuffers[port.index].data());
    if (port.kind == Port::AtomIn) {
      // An empty sequence: no events.
      atom->atom.size = sizeof(LV2_Atom_Sequence_Body);
      atom->atom.type = map(LV2_ATOM__Sequence);
      atom->body.unit = 0;
      atom->body.pad = 0;
    } else {
      // Room for the plug-in to write its sequence in.
      atom->atom.size = static_cast<uint32_t>(port.atomBytes - sizeof(LV2_Atom));
      atom->atom.type = map(LV2_ATOM__Chunk);
    }
  }
  lilv_instance_run(instance, static_cast<uint32_t>(frames));
}

// A scale point's label is used where the value equals it exactly, so a value between two points
// is shown as a number.
std::string HostedLv2Plugin::parameterDisplay(int index) const {
  const Port& port = parameter(index);
  const float value = values[port.index];
  for (const auto& [point, label] : port.scalePoints)
    if (point == value) return label;
  return formatValue(value, port.integer);
}

// Maps the plain value linearly to 0..1, for logarithmic ports too: in a range of -60 to 0, -15
// gives 45 / 60 = 0.75. It reads the stored value, so a change shows before the next run.
float HostedLv2Plugin::getParameter(int index) const {
  const Port& port = parameter(index);
  const double span = static_cast<double>(port.maximum) - port.minimum;
  // An empty range would divide by zero; written as a negation, the test also catches a NaN span.
  if (!(span > 0.0)) return 0.0f;
  return static_cast<float>(std::clamp((values[port.index] - port.minimum) / span, 0.0, 1.0));
}

// The inverse of getParameter, clamped first. On an integer port from 1 to 4, 0.5 gives 2.5, which
// setPlainValue rounds to 3, so getParameter then returns about 0.667.
void HostedLv2Plugin::setParameter(int index, float value) {
  const Port& port = parameter(index);
  setPlainValue(index, port.minimum + std::clamp(static_cast<double>(value), 0.0, 1.0) *
                                          (static_cast<double>(port.maximum) - port.minimum));
}

bool HostedLv2Plugin::plainRange(int index, double& min, double& max) const {
  min = parameter(index).minimum;
  max = parameter(index).maximum;
  return true;
}

// The single place where a parameter changes after loading; it keeps the value within the port's
// range and whole on integer ports.
void HostedLv2Plugin::setPlainValue(int index, double value) {
  const Port& port = parameter(index);
  double plain = std::clamp(value, static_cast<double>(port.minimum), static_cast<double>(port.maximum));
  if (port.integer) plain = std::round(plain);
  // The port reads it at the next run: a control input is its value.
  values[port.index] = static_cast<float>(plain);
}

// Suspends first, because LV2 requires an active instance to be deactivated before it is cleaned
// up.
void HostedLv2Plugin::freeInstance() {
  if (world == nullptr || world->instance == nullptr) return;
  suspend();
  lilv_instance_free(world->instance);
  world->instance = nullptr;
}

// Also serves as the reset before each load. The instance goes before the buffers, since it holds
// pointers into them, and before the world it came from. The URID table is left alone, so ids
// already given out keep their meaning.
void HostedLv2Plugin::unload() {
  freeInstance();
  delete world;
  world = nullptr;
  portList.clear();
  inputPorts.clear();
  keyPorts.clear();
  outputPorts.clear();
  parameterPorts.clear();
  values.clear();
  portBuffers.clear();
  atomBuffers.clear();
  required.clear();
  optionalOnes.clear();
  // A newly loaded plug-in starts with its key unrouted, so routeKey must be called again.
  keyIsRouted = false;
  bundlePlugins = 0;
}
