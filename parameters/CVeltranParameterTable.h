// The parameter table: nine records with their definitions and current real values, the mapping
// between normalised positions and real values, and the host's parameter operations on top of
// it. Setting a parameter reconfigures the audio path from the rows' targets, so the table is the
// one source of what reaches the engine, the bypass and the makeup gain.
//
// Positions outside 0..1: the table stores and reads back what the host set (hosts and preset
// files may rely on it), but the audio path and the needle read-out get the nearest setting the
// parameter has, the position clamped to 0..1, so no position, however absurd, makes the output
// louder than the largest makeup allows.
//
// Threads: the definitions are made once, at construction, before any other call. After that
// only the records' values change (relaxed atomics): set may run on any host thread, and every
// reader sees whole values. The texts and the mapping operations may run on any thread.
#pragma once

#include "dsp/CVeltranMeteredProcessor.h"
#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterRecord.h"

class CVeltranParameterTable {
public:
  /// Nine cleared records: every number 0, names and labels empty.
  CVeltranParameterTable();
  CVeltranParameterTable(const CVeltranParameterTable&) = delete;
  CVeltranParameterTable& operator=(const CVeltranParameterTable&) = delete;

  /// Fills record index (0 to 8; others are ignored): name, unit and label, range, curve and
  /// exponent, and the default as its value.
  void defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                       float defaultValue, int curve, float exponent);
  /// Defines all nine rows from kParameterDefinitions, in index order: the table alone, for the
  /// Turtle writer and the tests. (The effect core defines its rows one by one, giving each
  /// default to the programs as well.)
  void defineAll();
  /// The definition's minimum, maximum and unit code; 0 for an index outside 0 to 8.
  float getParameterMin(int index) const;
  float getParameterMax(int index) const;
  int getParameterUnit(int index) const;

  // The mapping operations take an index from 0 to 8; their callers check it.
  bool isParameterLogarithmic(int index) const;
  /// Stores the real value of position x (nothing for a curve outside 1 to 8).
  void setNormalized(int index, float x);
  /// The position of the stored value.
  float getNormalized(int index) const;
  /// The forward curve applied to the stored value as though it were a position. Nothing in
  /// this effect calls it; the table offers the whole set of conversions in both directions.
  float mapStoredValue(int index) const;
  float toNormalized(int index, float v) const;
  float toReal(int index, float x) const;

  /// The host's setParameter: stores position x of parameter index and reconfigures the whole
  /// audio path from the table (bypass, every engine control, makeup, each clamped to 0..1).
  /// Returns false, having changed nothing, for an index outside 0 to 8 and for a position the
  /// table refuses (see accepts). A finite position outside 0..1 is stored as it is.
  bool set(int index, float x, CVeltranMeteredProcessor& audio);
  /// Whether set would take position x of parameter index: x finite, and the position it reads
  /// back as finite too (not so for Attack at 1e30, whose value overflows to infinity).
  bool accepts(int index, float x) const;
  /// The host's getParameter: the position of parameters 0 to 8, the meter read-outs for 15 to
  /// 17, 0 for anything else.
  float get(int index, const CVeltranMeteredProcessor& audio) const;
  /// Sets the audio path from the stored values, each position clamped to 0..1: bypass, the
  /// engine's five controls, makeup.
  void configure(CVeltranMeteredProcessor& audio) const;

  /// The host's texts, written whole (at most 12 characters and a NUL for values in range);
  /// an index outside 0 to 8 leaves text untouched.
  void getParameterDisplay(int index, char* text) const;
  void getParameterLabel(int index, char* text) const;
  void getParameterName(int index, char* text) const;

  /// The linear makeup gain for the Makeup position m (10^(dB / 20)), as a float.
  float makeupGainFor(float m) const;
  /// Record index (0 to 8) as it stands.
  const ParameterRecord& getRecord(int index) const { return records[index]; }

private:
  ParameterRecord records[kNumParameters];
};

/// CVeltranParameterTable::accepts for a table defined from kParameterDefinitions, without one: what the
/// program store asks before it applies a preset's value (false for an index outside 0 to 8).
bool acceptsPosition(int index, float x);

/// The editor's status-line text for parameter index at normalised value v (the display's own
/// value): into text (256 characters); empty for parameters without one.
void formatParameterStatus(int index, float v, char* text);
