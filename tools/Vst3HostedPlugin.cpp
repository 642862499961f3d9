#include "tools/Vst3HostedPlugin.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bindings/vst3/Utf16.h"

using namespace vst3;

namespace {

using GetFactoryProc = IPluginFactory*(VST3_API*)();
#if defined(_WIN32)
using InitDllProc = bool(VST3_API*)();
using ExitDllProc = bool(VST3_API*)();
#else
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();
#endif

// The bundle's folder for the modules this build can load.
#if defined(_WIN64)
constexpr char kArchitectureFolder[] = "x86_64-win";
#elif defined(_WIN32)
constexpr char kArchitectureFolder[] = "x86-win";
#elif defined(__x86_64__)
constexpr char kArchitectureFolder[] = "x86_64-linux";
#elif defined(__i386__)
constexpr char kArchitectureFolder[] = "i386-linux";
#elif defined(__aarch64__)
constexpr char kArchitectureFolder[] = "aarch64-linux";
#endif

#if defined(_WIN32)
constexpr char kModuleSuffix[] = ".vst3";
#else
constexpr char kModuleSuffix[] = ".so";
#endif

bool ok(tresult result) {
  return result == kResultOk;
}

}  // namespace

Vst3HostedPlugin::Vst3HostedPlugin()
    : host(vst3host::HostApplication::shared()),
      handler(new vst3host::ComponentHandler),
      changes(new vst3host::ParameterChanges),
      reported(new vst3host::ParameterChanges),
      events(new vst3host::EventList) {}

Vst3HostedPlugin::~Vst3HostedPlugin() {
  unload();
}

bool Vst3HostedPlugin::isVst3Path(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  return trimmed.size() > 5 && trimmed.compare(trimmed.size() - 5, 5, ".vst3") == 0;
}

std::string Vst3HostedPlugin::modulePath(const std::string& bundle) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path folder(bundle);
  if (!fs::is_directory(folder, ignored)) return bundle;
  std::string name = (folder.has_filename() ? folder : folder.parent_path()).stem().string();
  return (folder / "Contents" / kArchitectureFolder / (name + kModuleSuffix)).string();
}

bool Vst3HostedPlugin::load(const std::string& path, std::string& error) {
  unload();
  const std::string module = modulePath(path);
  if (!library.open(module)) {
    error = "cannot load VST3 module '" + module + "': " + library.error();
    return false;
  }
#if defined(_WIN32)
  // Optional on Windows.
  if (auto init = reinterpret_cast<InitDllProc>(library.symbol("InitDll")); init != nullptr && !init()) {
    error = "the VST3 module '" + module + "' refused InitDll";
    library.close();
    return false;
  }
#else
  auto entry = reinterpret_cast<ModuleEntryProc>(library.symbol("ModuleEntry"));
  if (entry == nullptr || !entry(library.nativeHandle())) {
    error = "the VST3 module '" + module + "' " +
            (entry == nullptr ? "exports no ModuleEntry" : "refused ModuleEntry");
    library.close();
    return false;
  }
#endif
  moduleEntered = true;
  if (!createObjects(module, error) || !setUpBuses(error)) {
    unload();
    return false;
  }
  configure(currentSampleRate, currentBlockSize);
  return true;
}

bool Vst3HostedPlugin::createObjects(const std::string& module, std::string& error) {
  auto getFactory = reinterpret_cast<GetFactoryProc>(library.symbol("GetPluginFactory"));
  if (getFactory == nullptr) {
    error = "'" + module + "' is not a VST3 module: it exports no GetPluginFactory";
    return false;
  }
  factoryObject = Vst3Ptr<IPluginFactory>(getFactory());
  if (!factoryObject) {
    error = "the VST3 module '" + module + "' returned no factory";
    return false;
  }
  if (Vst3Ptr<IPluginFactory3> third = factoryObject.query<IPluginFactory3>())
    third->setHostContext(host.get());
  if (!ok(factoryObject->getFactoryInfo(&factory))) std::memset(&factory, 0, sizeof factory);
  factoryVendor = fixedText(factory.vendor, sizeof factory.vendor);

  // The first audio effect class; its second-version record, where there is one, adds the rest.
  Vst3Ptr<IPluginFactory2> second = factoryObject.query<IPluginFactory2>();
  int index = -1;
  for (int32 i = 0; i < factoryObject->countClasses() && index < 0; ++i) {
    PClassInfo info{};
    if (ok(factoryObject->getClassInfo(i, &info)) &&
        fixedText(info.category, sizeof info.category) == kVstAudioEffectClass) {
      index = i;
      cid = Uid::fromBytes(info.cid);
      className = fixedText(info.name, sizeof info.name);
      classCategory = kVstAudioEffectClass;
    }
  }
  if (index < 0) {
    error = "the VST3 module '" + module + "' has no audio effect class";
    return false;
  }
  PClassInfo2 info2{};
  if (second && ok(second->getClassInfo2(index, &info2))) {
    classSubCategories = fixedText(info2.subCategories, sizeof info2.subCategories);
    classVendor = fixedText(info2.vendor, sizeof info2.vendor);
    classVersion = fixedText(info2.version, sizeof info2.version);
    classSdkVersion = fixedText(info2.sdkVersion, sizeof info2.sdkVersion);
  }

  if (!ok(factoryObject->createInstance(cid.bytes, IComponent::iid.bytes, component.put())) || !component) {
    error = "the VST3 module '" + module + "' could not create the component of '" + className + "'";
    return false;
  }
  if (!ok(component->initialize(host.get()))) {
    error = "the component of '" + className + "' refused initialize";
    return false;
  }
  componentInitialized = true;
  processor = component.query<IAudioProcessor>();
  if (!processor) {
    error = "the component of '" + className + "' is no audio processor";
    return false;
  }

  // The controller: the component itself, or an instance of the class it names.
  controller = component.query<IEditController>();
  TUID controllerId{};
  if (!controller && ok(component->getControllerClassId(controllerId))) {
    if (ok(factoryObject->createInstance(controllerId, IEditController::iid.bytes, controller.put())) &&
        controller) {
      controllerIsSeparate = true;
      if (!ok(controller->initialize(host.get()))) {
        error = "the controller of '" + className + "' refused initialize";
        return false;
      }
      controllerInitialized = true;
    }
  }
  if (!controller) {
    error = "'" + className + "' has no edit controller";
    return false;
  }
  controller->setComponentHandler(handler.get());
  if (controllerIsSeparate) {
    componentPoint = component.query<IConnectionPoint>();
    controllerPoint = controller.query<IConnectionPoint>();
    if (componentPoint && controllerPoint) {
      componentPoint->connect(controllerPoint.get());
      controllerPoint->connect(componentPoint.get());
      connectedPair = true;
    }
  }
  Vst3Ptr<vst3host::MemoryStream> state(new vst3host::MemoryStream);
  if (ok(component->getState(state.get()))) {
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    if (controllerIsSeparate) controller->setComponentState(state.get());
  }

  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    if (ok(controller->getParameterInfo(i, info))) parameters.push_back(info);
  }
  return true;
}

bool Vst3HostedPlugin::setUpBuses(std::string& error) {
  std::vector<SpeakerArrangement> arrangements[2];
  keyBus = keyBusIndex = -1;
  for (int32 direction : {kInput, kOutput}) {
    const int32 count = component->getBusCount(kAudio, direction);
    for (int32 i = 0; i < count; ++i) {
      BusInfo info{};
      if (!ok(component->getBusInfo(kAudio, direction, i, info))) std::memset(&info, 0, sizeof info);
      // The first main bus each way carries the audio; the others stay off, the first aux input
      // (the key) until routeKey.
      const bool main = i == 0 && info.busType == kMain;
      SpeakerArrangement arrangement = main ? kArrStereo : 0;
      if (!main && !ok(processor->getBusArrangement(direction, i, arrangement))) arrangement = 0;
      if (direction == kInput && !main && info.busType == kAux && keyBus < 0) {
        keyBus = static_cast<int>(busList.size());
        keyBusIndex = i;
      }
      arrangements[direction].push_back(arrangement);
      busList.push_back({direction, toUtf8(info.name, 128), info.channelCount, main, main});
    }
  }
  auto arrange = [&] {
    return processor->setBusArrangements(
        arrangements[kInput].data(), static_cast<int32>(arrangements[kInput].size()),
        arrangements[kOutput].data(), static_cast<int32>(arrangements[kOutput].size()));
  };
  // The key asked to be stereo, as the main input is; a plug-in that refuses gets its own
  // arrangements back, and one that refuses those too keeps them anyway (getBusInfo reads below).
  bool asked = false;
  if (keyBus >= 0) {
    SpeakerArrangement& key = arrangements[kInput][keyBusIndex];
    const SpeakerArrangement own = key;
    key = kArrStereo;
    asked = ok(arrange());
    key = own;
  }
  if (!asked) arrange();
  int32 index[2] = {0, 0};
  for (Bus& bus : busList) {
    const int32 i = index[bus.direction]++;
    component->activateBus(kAudio, bus.direction, i, bus.active ? 1 : 0);
    BusInfo info{};
    if (ok(component->getBusInfo(kAudio, bus.direction, i, info))) bus.channels = info.channelCount;
  }
  if (numOutputs() < 1) {
    error = "'" + className + "' has no main audio output";
    return false;
  }
  if (processor->canProcessSampleSize(kSample32) != kResultTrue) {
    error = "'" + className + "' cannot process 32-bit samples";
    return false;
  }
  return true;
}

int Vst3HostedPlugin::keyChannels() const {
  return keyBus >= 0 ? busList[keyBus].channels : 0;
}

std::string Vst3HostedPlugin::keyDescription() const {
  if (keyBus < 0) return std::string();
  return "aux input bus " + std::to_string(keyBusIndex) + " \"" + busList[keyBus].name + "\"";
}

bool Vst3HostedPlugin::routeKey() {
  if (keyBus < 0 || resumed) return false;
  if (busList[keyBus].active) return true;
  component->activateBus(kAudio, kInput, keyBusIndex, 1);
  busList[keyBus].active = true;
  // The bus's buffers are the caller's from now on, and not flagged silent.
  configure(currentSampleRate, currentBlockSize);
  return true;
}

int Vst3HostedPlugin::mainChannels(int32 direction) const {
  for (const Bus& bus : busList)
    if (bus.direction == direction && bus.main) return bus.channels;
  return 0;
}

void Vst3HostedPlugin::configure(double sampleRate, int maxBlockSize) {
  currentSampleRate = sampleRate;
  currentBlockSize = maxBlockSize;
  ProcessSetup setup{processMode, kSample32, maxBlockSize, sampleRate};
  processor->setupProcessing(setup);

  // The buffers of every bus: the main ones point at the caller's channels in process, the
  // others at silence (inputs) or at scratch space (outputs).
  size_t scratchChannels = 0, silentChannels = 0;
  // A routed key is fed too; until a block brings its channels it points at silence, unflagged.
  auto fed = [this](const Bus& bus) { return bus.main || (&bus == &busList[0] + keyBus && bus.active); };
  for (const Bus& bus : busList)
    if (!bus.main) (bus.direction == kInput ? silentChannels : scratchChannels) += bus.channels;
  silence.assign(static_cast<size_t>(maxBlockSize) * (silentChannels > 0 ? 1 : 0), 0.0f);
  scratch.assign(static_cast<size_t>(maxBlockSize) * scratchChannels, 0.0f);
  inputBuses.clear();
  outputBuses.clear();
  inputPointers.clear();
  outputPointers.clear();
  size_t scratchUsed = 0;
  for (const Bus& bus : busList) {
    auto& pointers = bus.direction == kInput ? inputPointers : outputPointers;
    pointers.emplace_back(bus.channels, nullptr);
    if (!bus.main)
      for (float*& channel : pointers.back()) {
        channel = bus.direction == kInput ? silence.data() : scratch.data() + scratchUsed;
        if (bus.direction == kOutput) scratchUsed += maxBlockSize;
      }
    AudioBusBuffers buffers{};
    buffers.numChannels = bus.channels;
    buffers.silenceFlags = fed(bus) ? 0 : ~uint64(0);
    (bus.direction == kInput ? inputBuses : outputBuses).push_back(buffers);
  }
  for (size_t i = 0; i < inputBuses.size(); ++i) inputBuses[i].channelBuffers32 = inputPointers[i].data();
  for (size_t i = 0; i < outputBuses.size(); ++i) outputBuses[i].channelBuffers32 = outputPointers[i].data();
}

void Vst3HostedPlugin::resume() {
  if (resumed) return;
  component->setActive(1);
  processor->setProcessing(1);
  resumed = true;
}

void Vst3HostedPlugin::suspend() {
  if (!resumed) return;
  processor->setProcessing(0);
  component->setActive(0);
  resumed = false;
}

void Vst3HostedPlugin::process(float** inputs, float** outputs, int frames) {
  processBlock(inputs, nullptr, outputs, frames);
}

void Vst3HostedPlugin::processWithKey(float** inputs, float** key, float** outputs, int frames) {
  processBlock(inputs, key, outputs, frames);
}

void Vst3HostedPlugin::processBlock(float** inputs, float** key, float** outputs, int frames) {
  for (size_t b = 0, in = 0, out = 0; b < busList.size(); ++b) {
    const Bus& bus = busList[b];
    if (bus.direction == kInput) {
      if (bus.main)
        for (int c = 0; c < bus.channels; ++c) inputPointers[in][c] = inputs[c];
      // A routed key without key channels (process) hears silence.
      if (static_cast<int>(b) == keyBus && bus.active)
        for (int c = 0; c < bus.channels; ++c)
          inputPointers[in][c] = key != nullptr ? key[c] : silence.data();
      ++in;
    } else {
      if (bus.main)
        for (int c = 0; c < bus.channels; ++c) outputPointers[out][c] = outputs[c];
      ++out;
    }
  }
  ProcessData data{};
  data.processMode = processMode;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = static_cast<int32>(inputBuses.size());
  data.numOutputs = static_cast<int32>(outputBuses.size());
  data.inputs = inputBuses.empty() ? nullptr : inputBuses.data();
  data.outputs = outputBuses.data();
  data.inputParameterChanges = changes.get();
  data.outputParameterChanges = reported.get();
  data.inputEvents = events.get();
  processor->process(data);
  changes->clear();
  reported->clear();
}

std::string Vst3HostedPlugin::parameterName(int index) const {
  return toUtf8(parameters[index].title, 128);
}

std::string Vst3HostedPlugin::parameterLabel(int index) const {
  return toUtf8(parameters[index].units, 128);
}

std::string Vst3HostedPlugin::parameterText(int index, double value) const {
  String128 text{};
  if (!ok(controller->getParamStringByValue(parameters[index].id, value, text))) return "";
  return toUtf8(text, 128);
}

std::string Vst3HostedPlugin::parameterDisplay(int index) const {
  return parameterText(index, controller->getParamNormalized(parameters[index].id));
}

float Vst3HostedPlugin::getParameter(int index) const {
  if (index < 0 || index >= numParams()) return 0.0f;
  return static_cast<float>(controller->getParamNormalized(parameters[index].id));
}

bool Vst3HostedPlugin::plainRange(int index, double& minimum, double& maximum) const {
  if (index < 0 || index >= numParams()) return false;
  const double a = controller->normalizedParamToPlain(parameters[index].id, 0.0),
               b = controller->normalizedParamToPlain(parameters[index].id, 1.0);
  minimum = a < b ? a : b;
  maximum = a < b ? b : a;
  return true;
}

void Vst3HostedPlugin::setPlainValue(int index, double plain) {
  setParameter(index, static_cast<float>(controller->plainParamToNormalized(parameters[index].id, plain)));
}

void Vst3HostedPlugin::setParameter(int index, float value) {
  const ParamID id = parameters[index].id;
  controller->setParamNormalized(id, value);
  int32 queueIndex = 0, pointIndex = 0;
  if (IParamValueQueue* queue = changes->addParameterData(id, queueIndex))
    queue->addPoint(0, value, pointIndex);
}

std::string Vst3HostedPlugin::classId() const {
  uint32 numbers[4];
  cid.toNumbers(numbers);
  char text[40];
  std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(numbers[0]),
                static_cast<unsigned>(numbers[1]), static_cast<unsigned>(numbers[2]),
                static_cast<unsigned>(numbers[3]));
  return text;
}

uint32 Vst3HostedPlugin::latencySamples() const {
  return processor->getLatencySamples();
}

uint32 Vst3HostedPlugin::tailSamples() const {
  return processor->getTailSamples();
}

void Vst3HostedPlugin::unload() {
  if (processor) suspend();
  if (connectedPair) {
    componentPoint->disconnect(controllerPoint.get());
    controllerPoint->disconnect(componentPoint.get());
    connectedPair = false;
  }
  componentPoint.reset();
  controllerPoint.reset();
  if (controller) controller->setComponentHandler(nullptr);
  if (controllerInitialized) controller->terminate();
  controllerInitialized = controllerIsSeparate = false;
  controller.reset();
  processor.reset();
  if (componentInitialized) component->terminate();
  componentInitialized = false;
  component.reset();
  factoryObject.reset();
  if (moduleEntered) {
#if defined(_WIN32)
    if (auto exit = reinterpret_cast<ExitDllProc>(library.symbol("ExitDll"))) exit();
#else
    if (auto exit = reinterpret_cast<ModuleExitProc>(library.symbol("ModuleExit"))) exit();
#endif
    moduleEntered = false;
  }
  library.close();
  busList.clear();
  keyBus = keyBusIndex = -1;
  parameters.clear();
  changes->clear();
  className.clear();
  classVendor.clear();
  classSubCategories.clear();
  classVersion.clear();
  classSdkVersion.clear();
}
