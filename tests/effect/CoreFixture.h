// An effect core as a format holds it, with a link that records what the core asks of the format
// and sets back through the core where a format would (automateParameter).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/CVeltranEffect.h"

namespace core_test {

struct LinkCall {
  enum Kind { automate, beginEdit, endEdit, display, show, programName } kind;
  int index;
  float position;
  bool operator==(const LinkCall& o) const {
    return kind == o.kind && index == o.index && std::memcmp(&position, &o.position, sizeof position) == 0;
  }
};

struct RecordingLink : CVeltranHostLink {
  void automateParameter(int index, float position) override {
    calls.push_back({LinkCall::automate, index, position});
    if (effect) effect->setParameter(index, position);
  }
  void beginParameterEdit(int index) override { calls.push_back({LinkCall::beginEdit, index, 0}); }
  void endParameterEdit(int index) override { calls.push_back({LinkCall::endEdit, index, 0}); }
  void displayChanged() override { calls.push_back({LinkCall::display, 0, 0}); }
  void showParameter(int index, float position) override {
    calls.push_back({LinkCall::show, index, position});
  }
  void showProgramName() override { calls.push_back({LinkCall::programName, 0, 0}); }
  bool remoteReadout(int index, float& value) override {
    if (index == kKeyRoutedReadout && remoteKeyRouted >= 0.0f) {
      value = remoteKeyRouted;
      return true;
    }
    if (!remote || index < kNeedleMeterReadout || index > kRightTubeReadout) return false;
    value = 0.125f * static_cast<float>(index);
    return true;
  }

  CVeltranEffect* effect = nullptr;
  std::vector<LinkCall> calls;
  bool remote = false;
  float remoteKeyRouted = -1.0f;  // the routing read-out this link answers; none while negative
};

/// A core with its table defined and the factory program applied, at 48 kHz (without a key input
/// unless asked); the link's record starts empty.
struct Core {
  explicit Core(float rate = 48000.0f, KeyInput key = KeyInput::none) : effect(link, rate, key) {
    link.effect = &effect;
    effect.defineAll();
    effect.loadFactoryProgram();
    link.calls.clear();
  }
  RecordingLink link;
  CVeltranEffect effect;
};

/// A core of a format with a key input.
struct KeyedCore : Core {
  KeyedCore() : Core(48000.0f, KeyInput::stereo) {}
};

inline bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace core_test
