// The CLAP plug-in on the effect core: the plug-in record a host drives, and the extensions
// audio-ports, params, state, latency and tail, each call forwarded to the core (effect/). Its
// audio ports are the main stereo pair and a stereo key input ("Sidechain") for the detector. The
// host sees the core's real-unit parameter set (effect/HostParameters.h) by id; parameter events
// inside a block reach the core's split-block process at their frames, so a block without events
// renders what the VST 2.4 edition renders. The core reaches the host through this object's
// CVeltranHostLink: the editor's changes and gestures become output events, delivered in the next
// process or flush.
//
// Threads as the binding says for each call. In debug builds (or with VELTRAN_CLAP_THREAD_CHECKS)
// every call asks the host's thread-check, where the host offers one, and logs a call on the wrong
// thread as the host's misbehaviour.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "bindings/clap/ClapAbi.h"
#include "bindings/clap/ClapExtensions.h"
#include "effect/CVeltranEffect.h"
#include "formats/clap/ClapEventQueue.h"

class CHalvoEditor;

class CVeltranClapPlugin : private CVeltranHostLink {
public:
  /// [main] A new instance for host, or null (the factory checked the host's version). The host
  /// frees it with the record's destroy.
  static const clap::Plugin* create(const clap::Host* host);

  CVeltranClapPlugin(const CVeltranClapPlugin&) = delete;
  CVeltranClapPlugin& operator=(const CVeltranClapPlugin&) = delete;

private:
  explicit CVeltranClapPlugin(const clap::Host* host);
  ~CVeltranClapPlugin() override;

  static CVeltranClapPlugin& of(const clap::Plugin* plugin);

  // The plug-in record.
  bool init();
  bool activate(double sampleRate, uint32_t maxFrames);
  void deactivate();
  bool startProcessing();
  void stopProcessing();
  void reset();
  int32_t process(const clap::Process& call);
  /// The key's two channels in call (the second input port), or null where the host routes none.
  const float* const* keyOf(const clap::Process& call);
  /// frames of the block from frame done on, with changes, through the core's split-block process.
  void processPart(const float* const* in, const float* const* key, float* const* out, int done, int frames,
                   const ParameterChange* changes, int count);
  const void* extension(const char* id) const;

  // params.
  bool parameterInfo(uint32_t index, clap::ParamInfo& info) const;
  bool parameterValue(clap::Id id, double& value) const;
  bool valueToText(clap::Id id, double value, char* text, uint32_t capacity) const;
  bool textToValue(clap::Id id, const char* text, double& value) const;
  void flush(const clap::InputEvents* in, const clap::OutputEvents* out);

  // state.
  bool saveState(const clap::OutputStream& stream) const;
  bool loadState(const clap::InputStream& stream);

  /// The host's parameter events in in, applied in order through the core's rule.
  void applyEvents(const clap::InputEvents* in);
  /// The editor's queued events, and the gain reduction where it moved, to out.
  void deliverEvents(const clap::OutputEvents* out);
  void queue(ClapEventQueue::Kind kind, int index, double value);

  /// Where the host offers thread-check and the checks are built: logs call when it came on the
  /// wrong thread. onMain: the rule is [main], else [audio].
  void checkThread(bool onMain, const char* call) const;
  void log(int32_t severity, const char* message) const;

  // gui (formats/clap/CVeltranClapGui.cpp): the editor embedded in the host's window, fixed in
  // size; on Linux its idle and its X connection on the host's timer and descriptor support.
  static const void* guiExtension(const char* id);
  bool guiSupports(const char* api, bool floating) const;
  bool guiCreate(const char* api, bool floating);
  void guiDestroy();
  bool guiSize(uint32_t& width, uint32_t& height) const;
  bool guiSetParent(const clap::Window& window);
  void guiIdle();

  // What the core asks of the format (CVeltranHostLink).
  void automateParameter(int index, float position) override;
  void beginParameterEdit(int index) override;
  void endParameterEdit(int index) override;
  void displayChanged() override;
  void showParameter(int index, float position) override;
  void showProgramName() override;

  // The record's calls, each finding this object through plugin_data.
  static bool CLAP_CALL initCall(const clap::Plugin* plugin);
  static void CLAP_CALL destroyCall(const clap::Plugin* plugin);
  static bool CLAP_CALL activateCall(const clap::Plugin* plugin, double rate, uint32_t, uint32_t);
  static void CLAP_CALL deactivateCall(const clap::Plugin* plugin);
  static bool CLAP_CALL startProcessingCall(const clap::Plugin* plugin);
  static void CLAP_CALL stopProcessingCall(const clap::Plugin* plugin);
  static void CLAP_CALL resetCall(const clap::Plugin* plugin);
  static int32_t CLAP_CALL processCall(const clap::Plugin* plugin, const clap::Process* call);
  static const void* CLAP_CALL extensionCall(const clap::Plugin* plugin, const char* id);
  static void CLAP_CALL onMainThreadCall(const clap::Plugin* plugin);
  static uint32_t CLAP_CALL portCountCall(const clap::Plugin* plugin, bool isInput);
  static bool CLAP_CALL portInfoCall(const clap::Plugin* plugin, uint32_t index, bool isInput,
                                     clap::AudioPortInfo* info);
  static uint32_t CLAP_CALL paramCountCall(const clap::Plugin* plugin);
  static bool CLAP_CALL paramInfoCall(const clap::Plugin* plugin, uint32_t index, clap::ParamInfo* info);
  static bool CLAP_CALL paramValueCall(const clap::Plugin* plugin, clap::Id id, double* value);
  static bool CLAP_CALL valueToTextCall(const clap::Plugin* plugin, clap::Id id, double value, char* text,
                                        uint32_t capacity);
  static bool CLAP_CALL textToValueCall(const clap::Plugin* plugin, clap::Id id, const char* text,
                                        double* value);
  static void CLAP_CALL flushCall(const clap::Plugin* plugin, const clap::InputEvents* in,
                                  const clap::OutputEvents* out);
  static bool CLAP_CALL saveCall(const clap::Plugin* plugin, const clap::OutputStream* stream);
  static bool CLAP_CALL loadCall(const clap::Plugin* plugin, const clap::InputStream* stream);
  static uint32_t CLAP_CALL latencyCall(const clap::Plugin* plugin);
  static uint32_t CLAP_CALL tailCall(const clap::Plugin* plugin);
  static bool CLAP_CALL guiApiSupportedCall(const clap::Plugin* plugin, const char* api, bool floating);
  static bool CLAP_CALL guiPreferredApiCall(const clap::Plugin* plugin, const char** api, bool* floating);
  static bool CLAP_CALL guiCreateCall(const clap::Plugin* plugin, const char* api, bool floating);
  static void CLAP_CALL guiDestroyCall(const clap::Plugin* plugin);
  static bool CLAP_CALL guiSetScaleCall(const clap::Plugin* plugin, double scale);
  static bool CLAP_CALL guiGetSizeCall(const clap::Plugin* plugin, uint32_t* width, uint32_t* height);
  static bool CLAP_CALL guiCanResizeCall(const clap::Plugin* plugin);
  static bool CLAP_CALL guiResizeHintsCall(const clap::Plugin* plugin, clap::GuiResizeHints* hints);
  static bool CLAP_CALL guiAdjustSizeCall(const clap::Plugin* plugin, uint32_t* width, uint32_t* height);
  static bool CLAP_CALL guiSetSizeCall(const clap::Plugin* plugin, uint32_t width, uint32_t height);
  static bool CLAP_CALL guiSetParentCall(const clap::Plugin* plugin, const clap::Window* window);
  static bool CLAP_CALL guiSetTransientCall(const clap::Plugin* plugin, const clap::Window* window);
  static void CLAP_CALL guiSuggestTitleCall(const clap::Plugin* plugin, const char* title);
  static bool CLAP_CALL guiShowCall(const clap::Plugin* plugin);
  static bool CLAP_CALL guiHideCall(const clap::Plugin* plugin);
  static void CLAP_CALL onTimerCall(const clap::Plugin* plugin, clap::Id timer);
  static void CLAP_CALL onFdCall(const clap::Plugin* plugin, int fd, uint32_t flags);

  clap::Plugin record;
  const clap::Host* host;
  // The host's extensions, read in init; null where it offers none.
  const clap::HostThreadCheck* threadCheck = nullptr;
  const clap::HostLog* hostLog = nullptr;
  const clap::HostParams* hostParams = nullptr;
  const clap::HostState* hostState = nullptr;

  CVeltranEffect effect;
  ClapEventQueue toHost;
  /// The key's channels for the block in process; a constant channel written out into
  /// constantKey (sized at activate for the host's largest block).
  const float* keyChannels[2] = {nullptr, nullptr};
  std::vector<float> constantKey[2];
  /// The gain reduction last told the host, in dB (audio thread, or flush's thread).
  double reportedReduction = 0.0;
  double reportedRemaining = 1.0;  // 1 - the follower, at the value last told
  /// Set once init has built the programs: the factory program's values are no user's changes.
  bool reporting = false;
  std::atomic<bool> active{false};

  // The editor: made at the first gui create, kept until the plug-in goes (its open flag says
  // whether a window shows it); editorShown is what any thread may read.
  std::unique_ptr<CHalvoEditor> editor;
  std::atomic<CHalvoEditor*> editorShown{nullptr};
  const clap::HostTimerSupport* hostTimers = nullptr;
  const clap::HostPosixFdSupport* hostDescriptors = nullptr;
  clap::Id idleTimer = clap::kInvalidId;
  int watchedDescriptor = -1;
};
