// The effect core: the one composition of the effect under every plug-in format. It owns the
// parameter table, the program store and the metered processor, and offers what a format adapts:
// parameters by index as positions and in real units, their texts and the status line, the meter
// read-outs, the program operations, the state record, the split-block process for hosts that
// send changes inside a block, and the editor's narrow interface (CEditorEffect), implemented
// here once. The format tells the core how to reach its host through a CVeltranHostLink.
//
// The one rule for values: setParameter (and everything that sets through it) takes a position
// unless the table refuses it (an index outside 0 to 8, a position that is not finite, or one
// whose value would not read back as a finite position), and then changes nothing. A finite
// position outside 0..1 is stored and read back as it is, while the audio path gets the nearest
// setting the parameter has (the position clamped to 0..1).
//
// Threads, as each entry says: "audio" is the host's audio thread (no lock, no allocation),
// "UI" the host's user-interface or main thread, "any" any thread at any time after
// construction, "setup" the thread that builds the effect, before any other call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dsp/CVeltranMeteredProcessor.h"
#include "editor/CEditorEffect.h"
#include "effect/CVeltranHostLink.h"
#include "effect/HostParameters.h"
#include "effect/StateRecord.h"
#include "parameters/CVeltranParameterTable.h"
#include "presets/CVeltranProgramStore.h"

/// One parameter change inside a block: from frame offset on, parameter index stands at position.
struct ParameterChange {
  int offset;
  int index;
  float position;
};

/// Whether the format gives the effect a key input (a second stereo input for the detector).
enum class KeyInput {
  none,    // VST 2.4: nine parameters, the version 1 state record
  stereo,  // VST3, CLAP, LV2: the key control (kKeyControlIndex), kept in the state record's tail
};

/// Which parts of a state record a restore applies.
enum class StateScope {
  everything,       // the nine positions and the program name
  programNameOnly,  // the name alone, where the host restores the values itself (LV2's ports)
};

class CVeltranEffect : public CEditorEffect, private CVeltranProgramHost {
public:
  /// Setup. The audio path at the host's rate (raised to 44100 if lower), an empty table and the
  /// program store with its two working records; link must outlive the core. Nothing reaches the
  /// link until the table is defined and a program applied.
  CVeltranEffect(CVeltranHostLink& link, float sampleRate, KeyInput keyInput = KeyInput::none);
  CVeltranEffect(const CVeltranEffect&) = delete;
  CVeltranEffect& operator=(const CVeltranEffect&) = delete;

  // Construction.
  /// Setup. Fills one row of the table (index 0 to 8; others are ignored) and gives its default's
  /// position to the programs: record 0's and the factory program's.
  void defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                       float defaultValue, int curve, float exponent);
  /// Setup. The nine rows from kParameterDefinitions, in index order, through defineParameter.
  void defineAll();

  // The audio path.
  /// Audio. Two channels of frames from inputs to outputs (the buffers may be the same, or
  /// crossed); nothing for frames <= 0.
  void process(const float* const* inputs, float* const* outputs, int frames);
  /// Audio. The same block, with parameter changes applied at their frames: the block is split at
  /// each change's offset, the frames before it processed with the values before it. changes are
  /// in the order of their offsets; an offset behind the previous one is applied where the block
  /// stands, one at or past frames after the last frame. Each change goes through setParameter,
  /// the one rule. Without changes it renders exactly what process renders.
  void process(const float* const* inputs, float* const* outputs, int frames, const ParameterChange* changes,
               int changeCount);
  /// Audio. process with changes, for a format with a key input: key holds the key's two
  /// channels of frames, or is null (or has a channel missing) when the host routes none. With the
  /// key control at External the detector listens to the key, else to inputs; without a key it
  /// listens to inputs, and keyRouted() says so. Changes may include kKeyControlIndex.
  void process(const float* const* inputs, const float* const* key, float* const* outputs, int frames,
               const ParameterChange* changes, int changeCount);
  /// UI, while no audio is processed (the host resumes): empties the detector window.
  void resume();
  /// Any. The host's rate, raised to 44100 if lower; returns the rate taken. The attack and
  /// release controls set from now on use it (their next change, of any parameter, applies it).
  float setSampleRate(float rate);

  // Parameters by index.
  /// Any. Sets parameter index (0 to 8, and kKeyControlIndex with the key input) to position by
  /// the one rule, reconfigures the audio path and shows the stored position through the link.
  /// Returns whether it was taken.
  bool setParameter(int index, float position);
  /// Any. Whether the effect has the key control: setParameter, getParameter and the changes
  /// then take kKeyControlIndex too (0 Internal, 1 External; a position of 0.5 or more is
  /// External, stored as 1; a position that is not finite is refused).
  bool hasKeyInput() const { return keyInputKind == KeyInput::stereo; }
  /// Any. Whether the last block processed had a key routed (true before any block).
  bool keyRouted() const;
  /// Any. The status line's text for the key control: "Key : Internal", "Key : External", or
  /// "Key : External (no signal routed)" while External has no key to listen to (text: 256).
  void getKeyStatusText(char* text) const;
  /// Any. Whether setParameter would take position.
  bool acceptsParameter(int index, float position) const;
  /// Any. The position of parameters 0 to 8, the editor's meter read-outs for 15 to 17 (from this
  /// core's meters); with the key input, the key control's 0 or 1 for kKeyControlIndex and
  /// keyRouted() as 0 or 1 for kKeyRoutedReadout; 0 for anything else.
  float getParameter(int index) const;
  /// Any. Parameter index's value in real units as the table stores it (dB below full scale for
  /// Threshold, 1 + 10 n for Ratio, ms, dB, 1 to 3 for Meter Mode); 0 outside 0 to 8.
  float getRealValue(int index) const;
  /// Any. The position of a real value of parameter index (0 to 8), through its curve, unclamped.
  float positionOfReal(int index, float realValue) const;
  /// Any. The real value at a position of parameter index (0 to 8), through its curve.
  float realOfPosition(int index, float position) const;

  // Texts. Any thread.
  /// The host's texts (at most 12 characters and a NUL for values in range); an index outside
  /// 0 to 8 (and kKeyControlIndex with the key input: "Key", "Internal" or "External", no label)
  /// leaves text untouched.
  void getParameterName(int index, char* text) const;
  void getParameterLabel(int index, char* text) const;
  void getParameterDisplay(int index, char* text) const;
  /// The editor's status line for parameter index at position (text: 256 characters).
  static void getStatusText(int index, float position, char* text);

  // Meters. Any thread.
  MeterLevels meters() const { return audio.meters(); }
  /// The reduction follower in dB: 0 for none (and for a non-finite follower), up to
  /// hostparams::kMaxGainReductionDb, deeper reductions reading as that floor.
  float gainReductionDb() const { return gainReductionDbOf(audio.meters()); }
  static float gainReductionDbOf(const MeterLevels& levels);

  // Real units, for hosts that work in them (hostparams). Any thread.
  /// The plain value of host parameter id (the gain reduction output included); 0 for an id
  /// that is none.
  double getPlainValue(std::uint32_t id) const;
  /// Sets host parameter id from a plain value (clamped into its range) through setParameter.
  /// False for an unknown id, the read-only output, or a value the rule refuses.
  bool setPlainValue(std::uint32_t id, double plain);

  // Programs: the program name here (any thread); the rest through programStore() (UI thread).
  void setProgramName(const char* name);
  void getProgramName(char* text) const;
  /// UI (or setup). Applies the factory program: each position set and automated in index order,
  /// the name, a display update, the editor's preset name.
  void loadFactoryProgram();

  // The state record (effect/StateRecord.h).
  /// UI, or any thread but the audio thread. Writes the nine positions and the program name as a
  /// record into bytes, with the key input a version 2 record with the key control
  /// (staterecord::kSize bytes), without it version 1 (staterecord::kVersion1Size): returns its
  /// size, or 0 when capacity is smaller.
  std::size_t saveState(unsigned char* bytes, std::size_t capacity) const;
  /// UI. Restores a record: the positions in index order through setParameter (not reported to
  /// the host as automation), the key control where the record has it (and the effect the key
  /// input; a record without it leaves Key as it is), then the program name; the host's display and
  /// the editor's preset name follow. False, changing nothing, for a record this version cannot
  /// read or one holding a position the rule refuses.
  bool loadState(const void* bytes, std::size_t size, StateScope scope = StateScope::everything);

  // The layers themselves, for a format's own conversions and for tests. Writing to the table
  // directly bypasses the audio path: setParameter is the way to set.
  CVeltranParameterTable& parameterTable() { return parameters; }
  const CVeltranParameterTable& parameterTable() const { return parameters; }
  const CVeltranMeteredProcessor& audioPath() const { return audio; }

  // What the editor sees of the effect (CEditorEffect). UI thread.
  void automateParameter(int index, float value) override;
  float parameterValue(int index) override;
  void beginParameterEdit(int index) override;
  void endParameterEdit(int index) override;
  CVeltranProgramStore& programStore() override;
  void displayChanged() override;
  bool hasKeyControl() override { return hasKeyInput(); }
  void keyStatusText(char* text) override;

private:
  /// Both split-block process calls: key null or with both channels.
  void processSplit(const float* const* inputs, const float* const* key, float* const* outputs, int frames,
                    const ParameterChange* changes, int changeCount);
  /// frames of the block from done on, the detector on key where key is not null and Key is
  /// External.
  void processPart(const float* const* inputs, const float* const* key, float* const* outputs, int done,
                   int frames);
  /// Whether the key control stands at External (it holds 0 or 1).
  bool keyExternal() const { return keyPosition.load(std::memory_order_relaxed) >= 0.5f; }

  // What the program store asks (CVeltranProgramHost): UI thread.
  void applyProgramParameter(int index, float value) override;
  float currentProgramParameter(int index) override;
  void programDisplayChanged() override;
  void programApplied() override;

  CVeltranHostLink& link;
  const KeyInput keyInputKind;
  std::atomic<float> keyPosition{0.0f};   // the key control: 0 Internal, 1 External
  std::atomic<bool> lastKeyRouted{true};  // whether the last keyed block had a key
  CVeltranMeteredProcessor audio;
  CVeltranParameterTable parameters;
  CVeltranProgramStore programs;
};
