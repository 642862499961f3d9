#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/vst2/CHalvoVST.h"
#include "support/RecordingHost.h"

namespace {

TEST(Effect, ConstructionReportsTheNineDefaultsAndOneDisplayUpdate) {
  RecordingHost host;
  CHalvoVST effect(&RecordingHost::callback);
  const std::vector<HostCall> automation = host.callsOf(audioMasterAutomate);
  ASSERT_EQ(automation.size(), 9u);
  const float defaults[kNumParameters] = {0, 0, 0, 0.1f, 0.5663233f, 0.30103f, 0.5f, 0, 1};
  for (int i = 0; i < kNumParameters; ++i) {
    EXPECT_EQ(automation[i].index, i);
    EXPECT_FLOAT_EQ(automation[i].opt, defaults[i]) << i;
  }
  EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
  // The same defaults became the factory program and working record 0.
  for (int i = 0; i < kNumParameters; ++i) {
    EXPECT_FLOAT_EQ(effect.core().programStore().getFactoryValues()[i], defaults[i]) << i;
    EXPECT_FLOAT_EQ(effect.core().programStore().getRecord(0).values[i], defaults[i]) << i;
  }
}

TEST(Effect, IdentityThroughTheRecord) {
  CHalvoVST effect(nullptr);
  const AEffect* e = effect.getAeffect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->uniqueID, fourCharCode('V', 'l', 't', 'r'));
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 9);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->object, &effect);
  EXPECT_EQ(e->flags & ~effFlagsHasEditor, effFlagsCanReplacing);
}

VstIntPtr dispatch(CHalvoVST& effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f) {
  AEffect* e = effect.getAeffect();
  return e->dispatcher(e, opcode, index, value, ptr, opt);
}

TEST(Effect, IdentityAnswersOfTheDispatcher) {
  CHalvoVST effect(nullptr);
  char name[64] = {}, product[64] = {}, vendor[64] = {};
  EXPECT_EQ(dispatch(effect, effGetEffectName, 0, 0, name), 1);
  EXPECT_EQ(dispatch(effect, effGetProductString, 0, 0, product), 1);
  EXPECT_EQ(dispatch(effect, effGetVendorString, 0, 0, vendor), 1);
  EXPECT_STREQ(name, "Veltran");
  EXPECT_STREQ(product, name);
  EXPECT_STREQ(vendor, "Halvo");
  EXPECT_EQ(dispatch(effect, effGetVendorVersion), 1000);
  EXPECT_EQ(dispatch(effect, effGetPlugCategory), kPlugCategEffect);
  EXPECT_EQ(dispatch(effect, effGetTailSize), 1);
  EXPECT_EQ(dispatch(effect, effGetVstVersion), kVstVersion);
  EXPECT_EQ(dispatch(effect, effCanBeAutomated, 3), 1);
  EXPECT_EQ(dispatch(effect, effSetBypass, 0, 1), 0);
  EXPECT_EQ(dispatch(effect, effGetChunk), 0);
}

TEST(Effect, TheOneProgramIsListedUnderTheCurrentProgramName) {
  CHalvoVST effect(nullptr);
  char name[64] = "untouched";
  EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, 0, 0, name), 1);
  EXPECT_STREQ(name, "Factory Setting");
  char renamed[] = "Drum Bus";
  dispatch(effect, effSetProgramName, 0, 0, renamed);
  EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, 0, 0, name), 1);
  EXPECT_STREQ(name, "Drum Bus");
  EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, 1, 0, name), 0);
}

TEST(Effect, CanDoComparesWholeTextsExactly) {
  CHalvoVST effect(nullptr);
  const struct {
    const char* text;
    VstInt32 answer;
  } cases[] = {
      {"receiveVstTimeInfo", 1},
      {"plugAsChannelInsert", 1},
      {"plugAsSend", 1},
      {"1in1out", 1},
      {"1in2out", 1},
      {"2in2out", 1},
      {"bypass", -1},
      {"2in1out", -1},
      {"", -1},
      {"2in2out ", -1},
      {"2IN2OUT", -1},
      {"sendVstEvents", -1},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, &text[0]), c.answer) << '"' << c.text << '"';
  }
}

TEST(Effect, HostBuffersGetBoundedTexts) {
  CHalvoVST effect(nullptr);
  char longName[200];
  std::memset(longName, 'n', sizeof longName - 1);
  longName[sizeof longName - 1] = 0;
  dispatch(effect, effSetProgramName, 0, 0, longName);
  char whole[256];
  effect.getProgramName(whole);
  EXPECT_EQ(std::strlen(whole), 31u);

  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  dispatch(effect, effGetProgramName, 0, 0, buffer);
  EXPECT_EQ(std::strlen(buffer), 23u);
  EXPECT_EQ(buffer[24], '#');

  for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
    for (VstInt32 index = 0; index < kNumParameters; ++index) {
      std::memset(buffer, '#', sizeof buffer);
      dispatch(effect, opcode, index, 0, buffer);
      const char* end = static_cast<const char*>(std::memchr(buffer, 0, sizeof buffer));
      ASSERT_NE(end, nullptr);
      EXPECT_LE(end - buffer, 15);
      EXPECT_EQ(end[1], '#');
    }

  // An index with no parameter leaves the host's buffer as it was.
  std::memset(buffer, '#', sizeof buffer);
  dispatch(effect, effGetParamDisplay, 12, 0, buffer);
  EXPECT_EQ(buffer[0], '#');
}

TEST(Effect, EditorOpcodesFollowTheEditorClaim) {
  CHalvoVST effect(nullptr);
  const bool claimed = (effect.getAeffect()->flags & effFlagsHasEditor) != 0;
  ERect* rect = nullptr;
  EXPECT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), claimed ? 1 : 0);
  if (claimed) {
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 660);
    EXPECT_EQ(rect->bottom - rect->top, 289);
  }
  // Idle and close before any open are harmless.
  EXPECT_EQ(dispatch(effect, effEditIdle), 0);
  EXPECT_EQ(dispatch(effect, effEditClose), 0);
}

}  // namespace
