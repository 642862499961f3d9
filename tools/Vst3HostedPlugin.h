// One VST3 plug-in loaded from its bundle (or a bare module file), as a host loads it, and driven
// offline on the calling thread: the module's entry functions, the factory, the first audio
// effect class's component and its controller (a class of its own, or the component itself),
// connected to each other when both can be. A HostedPlugin, with parameters by index in the
// controller's order and values normalised (0..1); its plain values are the controller's.
//
// Call order: load (initialize both, connect, the component's state to the controller, the main
// stereo buses on, the first aux input bus, the key, asked to be stereo and left off,
// setupProcessing), routeKey if the key is fed (activateBus on it), configure (setupProcessing again, while
// suspended), resume (setActive, setProcessing), process..., suspend (setProcessing off, setActive off); the
// destructor suspends if needed, disconnects, terminates the controller, then the component, then
// leaves the module.
#pragma once

#include <string>
#include <vector>

#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"
#include "platform/DynamicLibrary.h"
#include "tools/HostedPlugin.h"
#include "tools/Vst3HostObjects.h"

class Vst3HostedPlugin : public HostedPlugin {
public:
  struct Bus {
    vst3::int32 direction;
    std::string name;
    vst3::int32 channels;
    bool main;
    bool active;
  };

  Vst3HostedPlugin();
  ~Vst3HostedPlugin() override;
  Vst3HostedPlugin(const Vst3HostedPlugin&) = delete;
  Vst3HostedPlugin& operator=(const Vst3HostedPlugin&) = delete;

  /// Whether path names a VST3 bundle or module (it ends in ".vst3").
  static bool isVst3Path(const std::string& path);
  /// The module inside a bundle for this build's architecture (x86_64-win, x86-win,
  /// x86_64-linux); a path that is no folder is taken as the module itself.
  static std::string modulePath(const std::string& bundle);

  /// On failure returns false with a message in error and leaves nothing loaded.
  bool load(const std::string& path, std::string& error) override;

  /// Sample rate (Hz) and the largest block. Only while suspended.
  void configure(double sampleRate, int maxBlockSize) override;
  /// kOffline instead of kRealtime from the next configure on.
  void setOffline(bool offline) { processMode = offline ? vst3::kOffline : vst3::kRealtime; }
  void resume() override;
  void suspend() override;

  /// One block: inputs holds numInputs() channel pointers (the main input bus), outputs
  /// numOutputs(). Values set since the last block reach the processor at offset 0 of this one.
  /// Only while resumed.
  void process(float** inputs, float** outputs, int frames) override;
  /// As process; key feeds the key bus once routeKey has activated it. Without that the bus
  /// stays inactive, and its record in the process call keeps its channels, each a silent buffer
  /// with its silence flag set.
  void processWithKey(float** inputs, float** key, float** outputs, int frames) override;

  int keyChannels() const override;
  std::string keyDescription() const override;
  bool routeKey() override;
  bool keyRouted() const override { return keyBus >= 0 && busList[keyBus].active; }

  Format format() const override { return Format::Vst3; }
  int numInputs() const override { return mainChannels(vst3::kInput); }
  int numOutputs() const override { return mainChannels(vst3::kOutput); }
  int numParams() const override { return static_cast<int>(parameters.size()); }
  int initialDelay() const override { return static_cast<int>(latencySamples()); }

  std::string effectName() const override { return className; }
  std::string vendorString() const override { return classVendor.empty() ? factoryVendor : classVendor; }
  std::string productString() const override { return className; }
  /// "VST3 class 7F91...".
  std::string identifier() const override { return "VST3 class " + classId(); }

  std::string parameterName(int index) const override;
  std::string parameterDisplay(int index) const override;
  std::string parameterLabel(int index) const override;
  /// 0 for an index past numParams().
  float getParameter(int index) const override;
  /// The controller takes the value at once; the processor with the next block.
  void setParameter(int index, float value) override;
  /// The controller's plain range (normalizedParamToPlain at 0 and 1), the lower first.
  bool plainRange(int index, double& minimum, double& maximum) const override;
  void setPlainValue(int index, double plain) override;

  // What info shows beyond HostedPlugin's calls.
  const vst3::PFactoryInfo& factoryInfo() const { return factory; }
  std::string category() const { return classCategory; }
  std::string subCategories() const { return classSubCategories; }
  std::string version() const { return classVersion; }
  std::string sdkVersion() const { return classSdkVersion; }
  /// The class id as its four published numbers in hex.
  std::string classId() const;
  bool separateController() const { return controllerIsSeparate; }
  bool connected() const { return connectedPair; }
  const std::vector<Bus>& buses() const { return busList; }
  const vst3::ParameterInfo& parameterInfo(int index) const { return parameters[index]; }
  std::string parameterText(int index, double value) const;
  vst3::uint32 latencySamples() const;
  vst3::uint32 tailSamples() const;

  double sampleRate() const { return currentSampleRate; }
  int blockSize() const { return currentBlockSize; }

private:
  bool createObjects(const std::string& path, std::string& error);
  bool setUpBuses(std::string& error);
  int mainChannels(vst3::int32 direction) const;
  void processBlock(float** inputs, float** key, float** outputs, int frames);
  void unload();

  DynamicLibrary library;
  bool moduleEntered = false;
  vst3::Vst3Ptr<vst3host::HostApplication> host;
  vst3::Vst3Ptr<vst3host::ComponentHandler> handler;
  // In: the values set since the last block. Out: what the plug-in reports (read-only meters),
  // taken and dropped after each block.
  vst3::Vst3Ptr<vst3host::ParameterChanges> changes, reported;
  vst3::Vst3Ptr<vst3host::EventList> events;
  vst3::Vst3Ptr<vst3::IPluginFactory> factoryObject;
  vst3::Vst3Ptr<vst3::IComponent> component;
  vst3::Vst3Ptr<vst3::IAudioProcessor> processor;
  vst3::Vst3Ptr<vst3::IEditController> controller;
  vst3::Vst3Ptr<vst3::IConnectionPoint> componentPoint, controllerPoint;
  bool componentInitialized = false, controllerInitialized = false;
  bool controllerIsSeparate = false, connectedPair = false;

  vst3::PFactoryInfo factory{};
  std::string factoryVendor, className, classVendor, classCategory, classSubCategories, classVersion,
      classSdkVersion;
  vst3::Uid cid{};
  std::vector<Bus> busList;
  int keyBus = -1;       // the key's index in busList, -1 for none
  int keyBusIndex = -1;  // and among the input buses
  std::vector<vst3::ParameterInfo> parameters;

  // Per bus in the ABI's order, input buses then output buses: the records process hands over,
  // their channel pointer arrays and, for the buses other than the main ones, silent channels.
  std::vector<vst3::AudioBusBuffers> inputBuses, outputBuses;
  std::vector<std::vector<float*>> inputPointers, outputPointers;
  std::vector<float> silence, scratch;

  bool resumed = false;
  vst3::int32 processMode = vst3::kRealtime;
  double currentSampleRate = 44100.0;
  int currentBlockSize = 512;
};
