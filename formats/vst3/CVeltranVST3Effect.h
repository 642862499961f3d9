// The VST3 edition's one object: the component (IComponent, IAudioProcessor) and its controller
// (IEditController) in one, on one effect core. One object because the editor and the host's
// parameter view read the same core the audio path writes (the meters, the values, the preset
// name), as in the VST 2.4 edition; a split pair would need a second core fed by messages.
// getControllerClassId answers kResultFalse, and hosts then take the controller from the
// component itself (Ardour 7's host and scanner query IEditController on the component first).
//
// The host's normalised values are the core's positions, so a value the host sets lands on the
// position the VST 2.4 host sets; plain values and texts come from the core's host parameter set
// (effect/HostParameters.h), whose ids are the parameters' indices (the gain reduction output's
// excepted). Parameter changes in process are applied at their offsets through the core's
// split-block process; a block without changes renders what the VST 2.4 path renders.
//
// The key input is a second audio input bus, "Sidechain" (aux, stereo), off until the host
// activates it: the core's detector listens to it while the Key control stands at External and the
// host passes the bus with both channels; else it listens to the main input, and the core says
// so in its status text. Key is a parameter like the others (id 9), kept in the state record.
//
// Threads as the binding says: main thread for everything but setProcessing and process (the
// audio thread). The core is safe for values from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"
#include "effect/CVeltranEffect.h"

class CHalvoEditor;
class CVeltranVST3View;

class CVeltranVST3Effect
    : public vst3::Vst3Object<vst3::IComponent, vst3::IAudioProcessor, vst3::IEditController>,
      private CVeltranHostLink {
public:
  CVeltranVST3Effect();

  // IPluginBase, shared by both faces: a second initialize (as the controller) is answered too.
  vst3::tresult VST3_API initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_API terminate() override;

  // IComponent.
  vst3::tresult VST3_API getControllerClassId(vst3::TUID classId) override;
  vst3::tresult VST3_API setIoMode(vst3::int32) override { return vst3::kResultOk; }
  vst3::int32 VST3_API getBusCount(vst3::int32 type, vst3::int32 dir) override;
  vst3::tresult VST3_API getBusInfo(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                    vst3::BusInfo& bus) override;
  vst3::tresult VST3_API getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_API activateBus(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                     vst3::TBool state) override;
  /// On: the detector window emptied, as the VST 2.4 path's resume does.
  vst3::tresult VST3_API setActive(vst3::TBool state) override;
  /// The state record (effect/StateRecord.h); one that cannot be read changes nothing and gives
  /// kResultFalse. The controller's setState and getState have the same signature and are these
  /// too: the controller keeps nothing of its own, so what a host stores for it is the record
  /// again.
  vst3::tresult VST3_API setState(vst3::IBStream* state) override;
  vst3::tresult VST3_API getState(vst3::IBStream* state) override;

  // IAudioProcessor.
  /// Stereo everywhere: the main input and output, and the key's input if the host names it (a
  /// host may pass the main buses alone); anything else is refused (kResultFalse), the buses
  /// staying stereo.
  vst3::tresult VST3_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                            vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult VST3_API getBusArrangement(vst3::int32 dir, vst3::int32 index,
                                           vst3::SpeakerArrangement& arr) override;
  vst3::tresult VST3_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 VST3_API getLatencySamples() override { return 0; }
  /// The rate goes to the core as the VST 2.4 host's effSetSampleRate does.
  vst3::tresult VST3_API setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult VST3_API setProcessing(vst3::TBool state) override;
  vst3::tresult VST3_API process(vst3::ProcessData& data) override;
  /// The release time at the current rate: how long the gain takes to come back.
  vst3::uint32 VST3_API getTailSamples() override;

  // IEditController.
  vst3::tresult VST3_API setComponentState(vst3::IBStream* state) override;
  vst3::int32 VST3_API getParameterCount() override;
  vst3::tresult VST3_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult VST3_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                               vst3::String128 string) override;
  vst3::tresult VST3_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                               vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue VST3_API normalizedParamToPlain(vst3::ParamID id,
                                                   vst3::ParamValue valueNormalized) override;
  vst3::ParamValue VST3_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue VST3_API getParamNormalized(vst3::ParamID id) override;
  /// Sets the core while no audio is processed; while processing the host sends the same change
  /// in process, and a late copy from the host's UI must not undo a sample-accurate one.
  vst3::tresult VST3_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_API setComponentHandler(vst3::IComponentHandler* handler) override;
  /// The editor ("editor"), one view at a time; null where the system has no window backend.
  vst3::IPlugView* VST3_API createView(vst3::FIDString name) override;

  /// The effect core.
  CVeltranEffect& core() { return effect; }
  /// The view's last release: another may be made.
  void viewClosed(CVeltranVST3View* view);

  /// Changes one block can carry; past it, each queue's last point still gets through.
  static constexpr int kMaxChanges = 1024;

private:
  ~CVeltranVST3Effect() override;

  // What the core asks of the format (CVeltranHostLink).
  void automateParameter(int index, float position) override;
  void beginParameterEdit(int index) override;
  void endParameterEdit(int index) override;
  void displayChanged() override;
  void showParameter(int index, float position) override;
  void showProgramName() override;

  /// The block's changes from the host's queues, ordered by offset, into changes; their count.
  int collectChanges(vst3::IParameterChanges* queues);
  /// The key's channels of this block into channels, or null for none routed.
  const float* const* keyOf(const vst3::ProcessData& data, const float* channels[2]) const;
  void reportGainReduction(vst3::IParameterChanges* queues);
  vst3::tresult loadRecord(vst3::IBStream* state);

  CVeltranEffect effect;
  /// Lives as long as the effect (the audio thread may pass it values); its window only while a
  /// view is attached.
  std::unique_ptr<CHalvoEditor> editor;
  CVeltranVST3View* view = nullptr;
  vst3::FUnknown* hostContext = nullptr;
  vst3::IComponentHandler* handler = nullptr;
  float sampleRate = 44100.0f;
  std::atomic<bool> processing{false};
  /// The key bus, off until the host activates it (main thread; the audio thread reads it).
  std::atomic<bool> keyBusActive{false};
  /// Zeros for a key channel the host flags silent, a block of the set-up's largest each.
  std::vector<float> silentKey;
  /// While a state is restored: the host reads the values itself afterwards.
  bool restoring = false;
  /// Per parameter index, whether the user's gesture is open (main thread).
  bool editing[kKeyControlIndex + 1] = {};
  float lastGainReduction = -1.0f;
  ParameterChange changes[kMaxChanges];
};
