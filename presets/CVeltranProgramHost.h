// What the program store asks of the effect it belongs to: applying a program goes through the
// effect, which sets each parameter and tells the host. UI thread, as the store's program
// operations.
#pragma once

class CVeltranProgramHost {
public:
  virtual ~CVeltranProgramHost() = default;
  /// Sets parameter index to value and reports it to the host as an automation change.
  virtual void applyProgramParameter(int index, float value) = 0;
  /// The parameter's current normalised value, for a save.
  virtual float currentProgramParameter(int index) = 0;
  /// The host is to redraw what it shows of the effect.
  virtual void programDisplayChanged() = 0;
  /// A program was applied: an open editor shows the new program name.
  virtual void programApplied() = 0;
};
