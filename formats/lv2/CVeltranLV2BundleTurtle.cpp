#include "formats/lv2/CVeltranLV2BundleTurtle.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstring>

#include "formats/lv2/LV2Ports.h"
#include "formats/lv2/LV2URIs.h"
#include "parameters/EffectIdentity.h"
#include "parameters/ParameterCurves.h"

namespace {

struct Prefix {
  const char* name;
  const char* uri;
};

// The vocabularies beyond LV2's own (rdf, rdfs, doap, foaf) have no LV2 header.
const Prefix kPrefixes[] = {
    {"lv2", LV2_CORE_PREFIX},
    {"ui", LV2_UI_PREFIX},
    {"units", LV2_UNITS_PREFIX},
    {"pprops", LV2_PORT_PROPS_PREFIX},
    {"pset", LV2_PRESETS_PREFIX},
    {"atom", LV2_ATOM_PREFIX},
    {"state", LV2_STATE_PREFIX},
    {"urid", LV2_URID_PREFIX},
    {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
    {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
    {"doap", "http://usefulinc.com/ns/doap#"},
    {"foaf", "http://xmlns.com/foaf/0.1/"},
};

// lv2:isSideChain is in lv2core's vocabulary, though lv2.h names no macro for it.
constexpr char kIsSideChain[] = LV2_CORE_PREFIX "isSideChain";

/// The LV2 unit of each parameter unit code that has one.
struct UnitTerm {
  int unit;
  const char* term;
};
const UnitTerm kUnitTerms[] = {{kUnitDecibel, LV2_UNITS__db}, {kUnitMilliseconds, LV2_UNITS__ms}};

/// A term from its full URI, shortened to prefix:name where a prefix covers it.
std::string term(const char* uri) {
  for (const Prefix& prefix : kPrefixes) {
    const size_t length = std::strlen(prefix.uri);
    if (std::strncmp(uri, prefix.uri, length) == 0) return std::string(prefix.name) + ":" + (uri + length);
  }
  return std::string("<") + uri + ">";
}

std::string prefixes(std::initializer_list<const char*> names) {
  std::string text;
  for (const char* name : names)
    for (const Prefix& prefix : kPrefixes)
      if (std::strcmp(prefix.name, name) == 0)
        text += std::string("@prefix ") + name + ": <" + prefix.uri + "> .\n";
  return text + "\n";
}

/// A Turtle number that reads back as the same float: nine significant digits, always with a
/// decimal point or an exponent, so that it is never taken for an integer.
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string result = text;
  if (result.find_first_of(".e") == std::string::npos) result += ".0";
  return result;
}

/// A Turtle string literal; the texts written here hold no quote or backslash.
std::string literal(const char* text) {
  return std::string("\"") + text + "\"";
}

std::string uri(const char* text) {
  return std::string("<") + text + ">";
}

}  // namespace

CVeltranLV2BundleTurtle::CVeltranLV2BundleTurtle() {
  parameters.defineAll();
}

std::string CVeltranLV2BundleTurtle::manifest(const std::string& pluginBinary,
                                              const std::string& uiBinary) const {
  std::string text = prefixes({"lv2", "ui", "pset", "rdfs"});
  text += uri(lv2uris::kPlugin) + "\n\ta " + term(LV2_CORE__Plugin) + " ;\n\t" + term(LV2_CORE__binary) +
          " <" + pluginBinary + "> ;\n\trdfs:seeAlso <" + lv2uris::kPluginData + "> .\n\n";
  text += uri(lv2uris::kUI) + "\n\ta " + term(LV2_UI__X11UI) + " ;\n\t" + term(LV2_UI__binary) + " <" +
          uiBinary + "> ;\n\trdfs:seeAlso <" + lv2uris::kPluginData + "> .\n\n";
  text += uri(lv2uris::kFactoryPreset) + "\n\ta " + term(LV2_PRESETS__Preset) + " ;\n\t" +
          term(LV2_CORE__appliesTo) + " " + uri(lv2uris::kPlugin) + " ;\n\trdfs:seeAlso <" +
          lv2uris::kPresetData + "> .\n";
  return text;
}

std::string CVeltranLV2BundleTurtle::port(unsigned index) const {
  using namespace lv2ports;
  const PortDefinition& row = kPorts[index];
  if (row.role == PortRole::messagesIn || row.role == PortRole::messagesOut) return messagePort(index);
  const bool audio =
      row.role == PortRole::audioIn || row.role == PortRole::audioOut || row.role == PortRole::keyIn;
  const bool input =
      row.role == PortRole::audioIn || row.role == PortRole::keyIn || row.role == PortRole::control;
  std::string text = "[\n\t\ta " + term(input ? LV2_CORE__InputPort : LV2_CORE__OutputPort) + " , " +
                     term(audio ? LV2_CORE__AudioPort : LV2_CORE__ControlPort) + " ;\n";
  text += "\t\t" + term(LV2_CORE__index) + " " + std::to_string(index) + " ;\n";
  text += "\t\t" + term(LV2_CORE__symbol) + " " + literal(row.symbol) + " ;\n";
  text += "\t\t" + term(LV2_CORE__name) + " " + literal(portName(parameters, index));
  if (row.comment) text += " ;\n\t\trdfs:comment " + literal(row.comment);
  // The key input: no main input, and a host may leave it unconnected.
  if (row.role == PortRole::keyIn)
    text += " ;\n\t\t" + term(LV2_CORE__portProperty) + " " + term(kIsSideChain) + " , " +
            term(LV2_CORE__connectionOptional);
  if (!audio) {
    const PortRange range = portRange(index);
    text += " ;\n\t\t" + term(LV2_CORE__default) + " " + number(range.defaultValue);
    text += " ;\n\t\t" + term(LV2_CORE__minimum) + " " + number(range.minimum);
    text += " ;\n\t\t" + term(LV2_CORE__maximum) + " " + number(range.maximum);
  }
  // Units and steps: a parameter's control port's from its parameter's row.
  int unit = 0;
  if (row.role == PortRole::control && row.source == kKeyControlIndex) {
    text += " ;\n\t\t" + term(LV2_CORE__portProperty) + " " + term(LV2_CORE__integer) + " , " +
            term(LV2_CORE__enumeration);
    const hostparams::HostParameter& key = keyParameter();
    for (int k = 0; k <= key.stepCount; ++k)
      text += " ;\n\t\t" + term(LV2_CORE__scalePoint) + " [ rdfs:label " + literal(key.entries[k]) +
              " ; rdf:value " + number(static_cast<float>(key.minimum + k)) + " ]";
  } else if (row.role == PortRole::control) {
    const ParameterDefinition& definition = kParameterDefinitions[row.source];
    unit = definition.unit;
    if (definition.curve == curves::kLogarithmic)
      text += " ;\n\t\t" + term(LV2_CORE__portProperty) + " " + term(LV2_PORT_PROPS__logarithmic);
    if (definition.unit == kUnitSwitch)
      text += " ;\n\t\t" + term(LV2_CORE__portProperty) + " " + term(LV2_CORE__toggled);
    if (definition.choices) {
      text += " ;\n\t\t" + term(LV2_CORE__portProperty) + " " + term(LV2_CORE__integer) + " , " +
              term(LV2_CORE__enumeration);
      for (int k = 0; k < definition.choiceCount; ++k)
        text += " ;\n\t\t" + term(LV2_CORE__scalePoint) + " [ rdfs:label " + literal(definition.choices[k]) +
                " ; rdf:value " + number(definition.minValue + static_cast<float>(k)) + " ]";
    }
    if (definition.unit == kUnitRatio)
      text += " ;\n\t\t" + term(LV2_UNITS__unit) + " [\n\t\t\ta " + term(LV2_UNITS__Unit) +
              " ;\n\t\t\trdfs:label \"ratio\" ;\n\t\t\t" + term(LV2_UNITS__symbol) + " \":1\" ;\n\t\t\t" +
              term(LV2_UNITS__render) + " \"%.1f:1\"\n\t\t]";
  } else if (row.role == PortRole::readout && row.source == kGainReductionReadout) {
    unit = kUnitDecibel;
  } else if (row.role == PortRole::readout && row.source == kKeyRoutedReadout) {
    text += " ;\n\t\t" + term(LV2_CORE__portProperty) + " " + term(LV2_CORE__toggled);
  }
  for (const UnitTerm& entry : kUnitTerms)
    if (entry.unit == unit) text += " ;\n\t\t" + term(LV2_UNITS__unit) + " " + term(entry.term);
  return text + "\n\t]";
}

// The message ports: atom sequences of objects, optional to connect (hosts without atom support,
// lv2apply among them, leave them unconnected).
std::string CVeltranLV2BundleTurtle::messagePort(unsigned index) const {
  const lv2ports::PortDefinition& row = lv2ports::kPorts[index];
  const bool input = row.role == lv2ports::PortRole::messagesIn;
  std::string text = "[\n\t\ta " + term(input ? LV2_CORE__InputPort : LV2_CORE__OutputPort) + " , " +
                     term(LV2_ATOM__AtomPort) + " ;\n";
  text += "\t\t" + term(LV2_ATOM__bufferType) + " " + term(LV2_ATOM__Sequence) + " ;\n";
  text += "\t\t" + term(LV2_ATOM__supports) + " " + term(LV2_ATOM__Object) + " ;\n";
  text += "\t\t" + term(LV2_CORE__portProperty) + " " + term(LV2_CORE__connectionOptional) + " ;\n";
  text += "\t\t" + term(LV2_CORE__index) + " " + std::to_string(index) + " ;\n";
  text += "\t\t" + term(LV2_CORE__symbol) + " " + literal(row.symbol) + " ;\n";
  text += "\t\t" + term(LV2_CORE__name) + " " + literal(row.name) + " ;\n";
  text += "\t\trdfs:comment " + literal(row.comment) + "\n\t]";
  return text;
}

std::string CVeltranLV2BundleTurtle::uiDescription() const {
  std::string text = uri(lv2uris::kUI) + "\n\ta " + term(LV2_UI__X11UI) + " ;\n";
  text += "\t" + term(LV2_CORE__optionalFeature) + " " + term(LV2_UI__parent) + " , " + term(LV2_UI__resize) +
          " , " + term(LV2_UI__touch) + " , " + term(LV2_UI__idleInterface) + " , " +
          term(LV2_UI__noUserResize) + " , " + term(LV2_URID__map) + " ;\n";
  text += "\t" + term(LV2_CORE__extensionData) + " " + term(LV2_UI__idleInterface) + " , " +
          term(LV2_UI__showInterface);
  // Every control port reaches the UI: the parameters move the controls, the read-outs the meters
  // and the key's status.
  for (unsigned index = 0; index < lv2ports::kNumPorts; ++index) {
    const lv2ports::PortRole role = lv2ports::kPorts[index].role;
    if (role != lv2ports::PortRole::control && role != lv2ports::PortRole::readout) continue;
    text += " ;\n\t" + term(LV2_UI__portNotification) + " [\n\t\t" + term(LV2_UI__plugin) + " " +
            uri(lv2uris::kPlugin) + " ;\n\t\t" + term(LV2_CORE__symbol) + " " +
            literal(lv2ports::kPorts[index].symbol) + " ;\n\t\t" + term(LV2_UI__protocol) + " " +
            term(LV2_UI__floatProtocol) + "\n\t]";
  }
  // The plug-in's notifications: the program name it keeps.
  text += " ;\n\t" + term(LV2_UI__portNotification) + " [\n\t\t" + term(LV2_UI__plugin) + " " +
          uri(lv2uris::kPlugin) + " ;\n\t\t" + term(LV2_CORE__symbol) + " " +
          literal(lv2ports::kPorts[lv2ports::kMessagesOutPort].symbol) + " ;\n\t\t" + term(LV2_UI__protocol) +
          " " + term(LV2_ATOM__eventTransfer) + "\n\t]";
  return text + " .\n";
}

std::string CVeltranLV2BundleTurtle::plugin(const std::string& siteUrl) const {
  // LV2 versions have no major number (a new major gets a new URI, which sessions forbid here):
  // the product's major.minor become LV2's minor.micro, in the same order.
  int major = 0, minor = 0;
  std::sscanf(identity::kVersionText, "%d.%d", &major, &minor);
  const std::string maker = std::string("[\n\t\tfoaf:name ") + literal(identity::kVendorName) +
                            " ;\n\t\tfoaf:homepage <" + siteUrl + ">\n\t]";

  std::string text =
      prefixes({"lv2", "ui", "units", "pprops", "atom", "state", "urid", "rdf", "rdfs", "doap", "foaf"});
  // The maker and the release belong to the project (doap's domain); hosts find them through it.
  text += uri(lv2uris::kProject) + "\n\ta doap:Project ;\n\tdoap:name " + literal(identity::kVendorName) +
          " ;\n\tdoap:maintainer " + maker + " ;\n\tdoap:release [ doap:revision " +
          literal(identity::kVersionText) + " ] .\n\n";
  text += uri(lv2uris::kPlugin) + "\n\ta " + term(LV2_CORE__Plugin) + " , " +
          term(LV2_CORE__CompressorPlugin) + " ;\n";
  text += "\tdoap:name " + literal(identity::kEffectName) + " ;\n";
  text += "\t" + term(LV2_CORE__project) + " " + uri(lv2uris::kProject) + " ;\n";
  text += "\t" + term(LV2_CORE__minorVersion) + " " + std::to_string(major) + " ;\n";
  text += "\t" + term(LV2_CORE__microVersion) + " " + std::to_string(minor) + " ;\n";
  text += "\t" + term(LV2_CORE__optionalFeature) + " " + term(LV2_CORE__hardRTCapable) + " , " +
          term(LV2_URID__map) + " ;\n";
  text += "\t" + term(LV2_CORE__extensionData) + " " + term(LV2_STATE__interface) + " ;\n";
  text += "\t" + term(LV2_UI__ui) + " " + uri(lv2uris::kUI) + " ;\n";
  text += "\t" + term(LV2_CORE__port) + " ";
  for (unsigned index = 0; index < lv2ports::kNumPorts; ++index) text += (index ? " , " : "") + port(index);
  text += " .\n\n";
  return text + uiDescription();
}

std::string CVeltranLV2BundleTurtle::presets() const {
  std::string text = prefixes({"lv2", "pset", "rdfs"});
  text += uri(lv2uris::kFactoryPreset) + "\n\ta " + term(LV2_PRESETS__Preset) + " ;\n\t" +
          term(LV2_CORE__appliesTo) + " " + uri(lv2uris::kPlugin) + " ;\n\trdfs:label " +
          literal(identity::kFactoryProgramName) + " ;\n\t" + term(LV2_CORE__port) + " ";
  // The factory program holds each parameter's default, as the freshly defined table does.
  for (unsigned i = 0; i < lv2ports::kNumControlPorts; ++i) {
    const unsigned index = lv2ports::kFirstControlPort + i;
    text += std::string(i ? " , " : "") + "[\n\t\t" + term(LV2_CORE__symbol) + " " +
            literal(lv2ports::kPorts[index].symbol) + " ;\n\t\t" + term(LV2_PRESETS__value) + " " +
            number(lv2ports::currentPortValue(parameters, index)) + "\n\t]";
  }
  return text + " .\n";
}
