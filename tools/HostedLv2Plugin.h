// An LV2 plug-in loaded from its bundle folder through lilv (the Linux build only), as a host loads
// it, and driven offline on the calling thread. lilv reads the bundle alone, not the system's LV2
// path: the plug-in is the bundle's first, or the one "BUNDLE.lv2#URI" names.
//
// Ports: the audio inputs without lv2:isSideChain are the main inputs, in port order; those with
// it the key; every audio output is an output. The control inputs are the parameters, in port
// order, named by the port's name or its symbol; their normalised values span minimum..maximum
// linearly (integer, toggled and enumerated ports to the nearest whole value). Control outputs,
// atom ports (an empty sequence in, room for 8 KiB out) and CV ports get buffers of their own.
// The key, left alone, is connected to null where every key port is lv2:connectionOptional and
// to silence otherwise.
//
// The host offers urid:map, urid:unmap, options:options (the sample rate and the block lengths)
// and buf-size:boundedBlockLength; a plug-in that requires another feature is refused.
//
// Call order: load (the bundle read, the plug-in instantiated at 44.1 kHz), configure (a new
// instance when the rate or the block changes; the parameters keep their values), resume
// (activate), process..., suspend (deactivate); the destructor frees the instance and the world.
#pragma once

#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

#include "tools/HostedPlugin.h"

class HostedLv2Plugin : public HostedPlugin {
public:
  struct Port {
    enum Kind { AudioIn, AudioOut, KeyIn, ControlIn, ControlOut, AtomIn, AtomOut, CvIn, CvOut, Other };
    Kind kind = Other;
    unsigned index = 0;
    std::string symbol, name, unit;
    bool optional = false;  // lv2:connectionOptional
    bool integer = false;   // lv2:integer, lv2:toggled or lv2:enumeration
    bool toggled = false;
    bool logarithmic = false;
    bool reportsLatency = false;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    std::vector<std::pair<float, std::string>> scalePoints;
    size_t atomBytes = 0;  // an atom port's buffer
  };

  HostedLv2Plugin();
  ~HostedLv2Plugin() override;
  HostedLv2Plugin(const HostedLv2Plugin&) = delete;
  HostedLv2Plugin& operator=(const HostedLv2Plugin&) = delete;

  /// "BUNDLE.lv2#URI" apart: the bundle folder and the URI ("" when none is given).
  static void splitPath(const std::string& path, std::string& bundle, std::string& uri);

  bool load(const std::string& path, std::string& error) override;
  void configure(double sampleRate, int maxBlockSize) override;
  void resume() override;
  void suspend() override;
  void process(float** inputs, float** outputs, int frames) override;
  void processWithKey(float** inputs, float** key, float** outputs, int frames) override;
  int keyChannels() const override { return static_cast<int>(keyPorts.size()); }
  std::string keyDescription() const override;
  bool routeKey() override;
  bool keyRouted() const override { return keyIsRouted; }

  Format format() const override { return Format::Lv2; }
  int numInputs() const override { return static_cast<int>(inputPorts.size()); }
  int numOutputs() const override { return static_cast<int>(outputPorts.size()); }
  int numParams() const override { return static_cast<int>(parameterPorts.size()); }
  /// The value of the control output that reports latency, read after configure; else 0.
  int initialDelay() const override;

  std::string effectName() const override { return pluginName; }
  std::string vendorString() const override { return authorName; }
  std::string productString() const override { return pluginName; }
  std::string identifier() const override { return "LV2 URI " + pluginUri; }

  std::string parameterName(int index) const override { return parameter(index).name; }
  std::string parameterSymbol(int index) const override { return parameter(index).symbol; }
  /// The scale point's label where the value has one, else the number.
  std::string parameterDisplay(int index) const override;
  /// The unit's symbol (units:symbol), where the port names a unit.
  std::string parameterLabel(int index) const override { return parameter(index).unit; }
  float getParameter(int index) const override;
  void setParameter(int index, float value) override;
  bool plainRange(int index, double& min, double& max) const override;
  void setPlainValue(int index, double value) override;

  // What info shows.
  const std::string& uri() const { return pluginUri; }
  const std::string& bundlePath() const { return bundle; }
  const std::string& binaryPath() const { return binary; }
  const std::string& className() const { return pluginClass; }
  size_t pluginsInBundle() const { return bundlePlugins; }
  const std::vector<std::string>& requiredFeatures() const { return required; }
  const std::vector<std::string>& optionalFeatures() const { return optionalOnes; }
  const std::vector<Port>& ports() const { return portList; }
  const Port& parameter(int index) const { return portList[parameterPorts[index]]; }
  double plainValue(int index) const { return values[parameter(index).index]; }
  /// A control output's current value.
  float outputValue(const Port& port) const { return values[port.index]; }

private:
  bool readPorts(std::string& error);
  bool instantiate(std::string& error);
  void connectFixed();
  void run(float** inputs, float** key, float** outputs, int frames);
  void freeInstance();
  void unload();
  LV2_URID map(const char* uri);
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
  static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);

  struct World;
  World* world = nullptr;
  std::string bundle, pluginUri, pluginName, authorName, binary, pluginClass;
  size_t bundlePlugins = 0;
  std::vector<std::string> required, optionalOnes;
  std::vector<Port> portList;
  std::vector<size_t> inputPorts, keyPorts, outputPorts, parameterPorts;  // indices in portList
  std::vector<float> values;                       // every control port's value, by port index
  std::vector<std::vector<float>> portBuffers;     // CV and other ports' own buffers
  std::vector<std::vector<uint64_t>> atomBuffers;  // 8-byte aligned, as atoms are
  std::vector<float> silence;
  bool keyIsRouted = false;
  bool active = false;

  std::map<std::string, LV2_URID> urids;
  std::vector<std::string> uridNames;  // by urid - 1
  LV2_URID_Map mapFeature{};
  LV2_URID_Unmap unmapFeature{};
  int32_t blockOption[3] = {1, 512, 512};  // min, max, nominal
  float rateOption = 44100.0f;
  std::vector<LV2_Options_Option> options;
  double currentRate = 44100.0;
  int currentBlock = 512;
};
