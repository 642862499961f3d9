// The state record: its bytes (a preset file's 72, then the tail), a restore that brings back the
// positions and the name, the records of other versions it reads, and those it refuses whole.
#include <cmath>
#include <limits>

#include "CoreFixture.h"
#include "parameters/EffectIdentity.h"
#include "presets/PresetFileFormat.h"

namespace {

using namespace core_test;

/// A core's record: version 2 (with the key control) for a core with the key input, else 1.
std::vector<unsigned char> savedState(Core& core) {
  const std::size_t size = core.effect.hasKeyInput() ? staterecord::kSize : staterecord::kVersion1Size;
  std::vector<unsigned char> bytes(staterecord::kSize);
  EXPECT_EQ(core.effect.saveState(bytes.data(), bytes.size()), size);
  bytes.resize(size);
  return bytes;
}

/// A core away from its factory program, named.
void change(Core& core) {
  core.effect.setParameter(kThreshold, 0.4f);
  core.effect.setParameter(kRatio, 0.3f);
  core.effect.setParameter(kAttack, 0.123f);
  core.effect.setParameter(kMode, 1.0f);
  core.effect.setParameter(kMeterMode, 0.5f);
  core.effect.setProgramName("Drum Bus");
}

void putBigEndian(std::vector<unsigned char>& bytes, size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<unsigned char>(value >> (24 - 8 * k));
}

TEST(StateRecord, BeginsWithThePresetFileThenTheVersionedTail) {
  Core core;
  change(core);
  const std::vector<unsigned char> bytes = savedState(core);
  PresetRecord record{};
  record.tag = identity::kUniqueID;
  std::strcpy(record.name, "Drum Bus");
  for (int i = 0; i < kNumParameters; ++i) record.values[i] = core.effect.getParameter(i);
  unsigned char prg[kPresetFileSize];
  encodePresetFile(record, prg);
  EXPECT_EQ(0, std::memcmp(bytes.data(), prg, sizeof prg));
  const unsigned char tail[] = {0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(bytes.size(), kPresetFileSize + sizeof tail);
  EXPECT_EQ(0, std::memcmp(bytes.data() + kPresetFileSize, tail, sizeof tail));
  unsigned char small[staterecord::kVersion1Size - 1];
  EXPECT_EQ(core.effect.saveState(small, sizeof small), 0u);

  // With the key input: version 2, the key control after the version fields, the same program.
  KeyedCore keyed;
  change(keyed);
  ASSERT_TRUE(keyed.effect.setParameter(kKeyControlIndex, 1.0f));
  const std::vector<unsigned char> v2 = savedState(keyed);
  EXPECT_EQ(0, std::memcmp(v2.data(), prg, sizeof prg));
  const unsigned char keyedTail[] = {0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(v2.size(), kPresetFileSize + sizeof keyedTail);
  EXPECT_EQ(0, std::memcmp(v2.data() + kPresetFileSize, keyedTail, sizeof keyedTail));
  unsigned char smallForKey[staterecord::kSize - 1];
  EXPECT_EQ(keyed.effect.saveState(smallForKey, sizeof smallForKey), 0u);
}

TEST(StateRecord, ARestoreBringsBackThePositionsAndTheNameWithoutAutomation) {
  Core saved, restored;
  change(saved);
  const std::vector<unsigned char> bytes = savedState(saved);
  ASSERT_TRUE(restored.effect.loadState(bytes.data(), bytes.size()));
  for (int i = 0; i < kNumParameters; ++i)
    EXPECT_TRUE(sameBits(restored.effect.getParameter(i), saved.effect.getParameter(i))) << i;
  char name[32];
  restored.effect.getProgramName(name);
  EXPECT_STREQ(name, "Drum Bus");
  for (const LinkCall& call : restored.link.calls) EXPECT_NE(call.kind, LinkCall::automate);
  ASSERT_GE(restored.link.calls.size(), 2u);
  EXPECT_EQ(restored.link.calls.back().kind, LinkCall::programName);

  // Where the host keeps the values itself, only the name comes back.
  Core nameOnly;
  ASSERT_TRUE(nameOnly.effect.loadState(bytes.data(), bytes.size(), StateScope::programNameOnly));
  nameOnly.effect.getProgramName(name);
  EXPECT_STREQ(name, "Drum Bus");
  EXPECT_EQ(nameOnly.effect.getParameter(kThreshold), 0.0f);
}

TEST(StateRecord, ReadsABarePresetRecordAndLaterVersions) {
  KeyedCore source;
  change(source);
  source.effect.setParameter(kKeyControlIndex, 1.0f);
  const std::vector<unsigned char> record = savedState(source);

  std::vector<unsigned char> bare(record.begin(), record.begin() + kPresetFileSize);
  bare[0] = bare[1] = bare[2] = bare[3] = 0;  // a preset file's tag is never judged

  // Version 3, readable by version 1 readers: version 2's key control, then twelve bytes of
  // fields this reader skips, and bytes after the tail.
  std::vector<unsigned char> later = record;
  later.insert(later.end(), 12, 0xab);
  putBigEndian(later, kPresetFileSize, 12 + 12);
  putBigEndian(later, kPresetFileSize + 4, 3);
  std::vector<unsigned char> padded = later;
  padded.insert(padded.end(), 5, 0xcd);

  for (const auto* bytes : {&bare, &later, &padded}) {
    KeyedCore core;
    ASSERT_TRUE(core.effect.loadState(bytes->data(), bytes->size())) << bytes->size() << " bytes";
    EXPECT_EQ(core.effect.getParameter(kRatio), source.effect.getParameter(kRatio));
    EXPECT_EQ(core.effect.getParameter(kKeyControlIndex), bytes == &bare ? 0.0f : 1.0f);
    char name[32];
    core.effect.getProgramName(name);
    EXPECT_STREQ(name, "Drum Bus");
  }
}

TEST(StateRecord, RefusesWhatItCannotReadAndChangesNothing) {
  Core source;
  change(source);
  const std::vector<unsigned char> good = savedState(source);
  auto edited = [&](auto edit) {
    std::vector<unsigned char> bytes = good;
    edit(bytes);
    return bytes;
  };
  auto withValue = [&](int index, float value) {
    return edited([&](std::vector<unsigned char>& b) {
      std::uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      putBigEndian(b, 36 + 4 * index, bits);
    });
  };
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte short of a preset record", std::vector<unsigned char>(good.begin(), good.end() - 13)},
      {"a tail without its length", std::vector<unsigned char>(good.begin(), good.begin() + 74)},
      {"a tail cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
      {"a tail too short for its version", edited([](auto& b) { putBigEndian(b, 72, 4); })},
      {"a tail longer than the record", edited([](auto& b) { putBigEndian(b, 72, 9); })},
      {"another effect's tag", edited([](auto& b) { b[0] ^= 0x20; })},
      {"version 0 with a tail", edited([](auto& b) { putBigEndian(b, 76, 0); })},
      {"readable from version 3 on", edited([](auto& b) { putBigEndian(b, 80, 3); })},
      {"version 2 without its key control", edited([](auto& b) { putBigEndian(b, 76, 2); })},
      {"a NaN position", withValue(kMakeup, std::numeric_limits<float>::quiet_NaN())},
      {"a ratio the engine cannot take", withValue(kRatio, std::numeric_limits<float>::infinity())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Core core;
    EXPECT_FALSE(core.effect.loadState(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(core.effect.getParameter(kThreshold), 0.0f);
    char name[32];
    core.effect.getProgramName(name);
    EXPECT_STREQ(name, "Factory Setting");
    EXPECT_TRUE(core.link.calls.empty());
  }
}

/// The key control in the record: a round trip both ways; records without it (version 1, a bare
/// preset record) and the program store's presets leave Key as it is; a key value other than 0 or
/// 1 refuses the record whole; and a core without the key input reads a version 2 record's
/// program and ignores the key.
TEST(StateRecord, TheKeyControlInVersion2) {
  for (const float key : {0.0f, 1.0f}) {
    KeyedCore saved, restored;
    change(saved);
    saved.effect.setParameter(kKeyControlIndex, key);
    restored.effect.setParameter(kKeyControlIndex, 1.0f - key);
    const std::vector<unsigned char> bytes = savedState(saved);
    ASSERT_TRUE(restored.effect.loadState(bytes.data(), bytes.size()));
    EXPECT_EQ(restored.effect.getParameter(kKeyControlIndex), key);
    EXPECT_EQ(restored.effect.getParameter(kRatio), saved.effect.getParameter(kRatio));

    // The host keeps the values itself: the key too stays.
    KeyedCore nameOnly;
    nameOnly.effect.setParameter(kKeyControlIndex, 1.0f - key);
    ASSERT_TRUE(nameOnly.effect.loadState(bytes.data(), bytes.size(), StateScope::programNameOnly));
    EXPECT_EQ(nameOnly.effect.getParameter(kKeyControlIndex), 1.0f - key);
  }

  Core plain;
  change(plain);
  const std::vector<unsigned char> v1 = savedState(plain);
  const std::vector<unsigned char> bare(v1.begin(), v1.begin() + kPresetFileSize);
  for (const auto* bytes : {&v1, &bare}) {
    KeyedCore core;
    core.effect.setParameter(kKeyControlIndex, 1.0f);
    ASSERT_TRUE(core.effect.loadState(bytes->data(), bytes->size()));
    EXPECT_EQ(core.effect.getParameter(kRatio), plain.effect.getParameter(kRatio));
    EXPECT_EQ(core.effect.getParameter(kKeyControlIndex), 1.0f) << bytes->size() << " bytes";
  }
  KeyedCore preset;
  preset.effect.setParameter(kKeyControlIndex, 1.0f);
  preset.effect.loadFactoryProgram();
  EXPECT_EQ(preset.effect.getParameter(kKeyControlIndex), 1.0f) << "a program leaves Key";

  KeyedCore source;
  change(source);
  source.effect.setParameter(kKeyControlIndex, 1.0f);
  const std::vector<unsigned char> good = savedState(source);
  for (const std::uint32_t bad : {2u, 0xffffffffu, 0x100u}) {
    std::vector<unsigned char> bytes = good;
    putBigEndian(bytes, 84, bad);
    KeyedCore core;
    EXPECT_FALSE(core.effect.loadState(bytes.data(), bytes.size())) << bad;
    EXPECT_EQ(core.effect.getParameter(kKeyControlIndex), 0.0f);
    EXPECT_EQ(core.effect.getParameter(kThreshold), 0.0f);
    EXPECT_TRUE(core.link.calls.empty());
  }

  Core withoutKey;
  ASSERT_TRUE(withoutKey.effect.loadState(good.data(), good.size()));
  EXPECT_EQ(withoutKey.effect.getParameter(kRatio), source.effect.getParameter(kRatio));
  EXPECT_EQ(withoutKey.effect.getParameter(kKeyControlIndex), 0.0f);
  EXPECT_EQ(savedState(withoutKey).size(), staterecord::kVersion1Size);
}

}  // namespace
