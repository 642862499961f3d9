// Veltran.clap through its exported clap_entry, as a host drives it: lifecycle, the parameters and
// their texts, audio against the VST 2.4 library's at several rates and block plans, events inside
// blocks against a render split by hand, hostile values, the state, and the thread rules. The
// renders compare bits: the same positions must give the same samples in both formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "bindings/vst2/VstAbi.h"
#include "clap/ClapTestHost.h"
#include "effect/HostParameters.h"
#include "platform/TopLevelWindow.h"

#if defined(_WIN32)
#include <windows.h>
#endif
#include "support/RecordingHost.h"

namespace {

using Vst2Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);

struct Setting {
  clap::Id id;
  float position;  // the VST 2.4 position; the CLAP plain value is its plainOf
};

// Compressing hard with quick times, Peak detection, makeup: every control off its default.
const std::vector<Setting> kSetting = {{2, 0.5f}, {3, 0.6f}, {4, 0.3f}, {5, 0.4f}, {6, 0.6f}, {7, 1.0f}};
const std::vector<Setting> kOtherSetting = {{2, 0.75f}, {3, 0.75f}, {4, 0.1f}, {5, 0.7f}};

double plainOf(const Setting& s) {
  return hostparams::plainOf(*hostparams::byId(s.id), s.position);
}

const Setting kExternal = {hostparams::kKeyId, 1.0f};

std::vector<Setting> with(std::vector<Setting> setting, const Setting& more) {
  setting.push_back(more);
  return setting;
}

/// A stereo test signal: noise bursts over a slow swell, the channels apart.
std::vector<float> signal(int frames, int channel) {
  std::vector<float> out(frames);
  std::mt19937 random(7 + channel);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (int i = 0; i < frames; ++i) {
    const float swell = 0.5f + 0.5f * std::sin(i * 0.0007f + channel);
    out[i] = noise(random) * swell * ((i / 2000) % 3 == 0 ? 1.0f : 0.05f);
  }
  return out;
}

struct Stereo {
  std::vector<float> left, right;
  bool operator==(const Stereo& o) const {
    return left.size() == o.left.size() &&
           std::memcmp(left.data(), o.left.data(), left.size() * sizeof(float)) == 0 &&
           std::memcmp(right.data(), o.right.data(), right.size() * sizeof(float)) == 0;
  }
};

constexpr double kPi = 3.14159265358979323846;

/// A sine of amplitude db dBFS on both channels.
Stereo tone(int frames, double rate, double hz, double db) {
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  for (int i = 0; i < frames; ++i)
    out.left[i] = out.right[i] =
        static_cast<float>(std::pow(10.0, db / 20.0) * std::sin(2 * kPi * hz * i / rate));
  return out;
}

/// The output's level against the input's in dB over frames from to to, both channels.
double gainDb(const Stereo& in, const Stereo& out, int from, int to) {
  double a = 0.0, b = 0.0;
  for (int i = from; i < to; ++i) {
    a += static_cast<double>(in.left[i]) * in.left[i] + static_cast<double>(in.right[i]) * in.right[i];
    b += static_cast<double>(out.left[i]) * out.left[i] + static_cast<double>(out.right[i]) * out.right[i];
  }
  return 10.0 * std::log10(b / a);
}

/// The static curve's gain in dB where the RMS detector reads a steady sine of amplitude levelDb
/// dBFS (the window holds a quarter of x^2: the detector's level is the amplitude - 9.031 dB),
/// with the 2 dB soft knee around the threshold; slope (ratio - 1) / ratio.
double staticCurveGainDb(double levelDb, double thresholdDb, double ratio) {
  const double e = levelDb - 9.0309, slope = (ratio - 1.0) / ratio;
  if (e <= thresholdDb - 1.0) return 0.0;
  if (e >= thresholdDb + 1.0) return slope * (thresholdDb - e);
  return -0.25 * slope * (e - thresholdDb + 1.0) * (e - thresholdDb + 1.0);
}

/// A block plan: the sizes of successive blocks, cycled (0 stands for a random size 1..700).
using Plan = std::vector<int>;

int nextBlock(const Plan& plan, size_t& k, std::mt19937& random, int left) {
  int n = plan[k++ % plan.size()];
  if (n == 0) n = 1 + static_cast<int>(random() % 700);
  return n < left ? n : left;
}

/// The VST 2.4 library's render, the positions set after resume, as vsthost sets them.
Stereo renderVst2(double rate, const Plan& plan, const std::vector<Setting>& setting, int frames) {
  DynamicLibrary library;
  EXPECT_TRUE(library.open(VELTRAN_LIBRARY_FILE)) << library.error();
  RecordingHost host;
  AEffect* effect = reinterpret_cast<Vst2Entry>(library.symbol("VSTPluginMain"))(&RecordingHost::callback);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  effect->dispatcher(effect, effSetBlockSize, 0, 4096, nullptr, 0);
  for (const Setting& s : setting) effect->setParameter(effect, static_cast<VstInt32>(s.id), s.position);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
  Stereo in{signal(frames, 0), signal(frames, 1)},
      out{std::vector<float>(frames), std::vector<float>(frames)};
  std::mt19937 random(1);
  size_t k = 0;
  for (int done = 0; done < frames;) {
    const int n = nextBlock(plan, k, random, frames - done);
    float* inputs[2] = {in.left.data() + done, in.right.data() + done};
    float* outputs[2] = {out.left.data() + done, out.right.data() + done};
    effect->processReplacing(effect, inputs, outputs, n);
    done += n;
  }
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
  return out;
}

/// The host's second input port in a block: the key's frames, or one of the ways a host gives
/// none (no second buffer, too few channels, null pointers). Constant channels, where
/// constantMask says so, hold their value in the first frame alone: the rest is noise.
struct KeyPort {
  const Stereo* signal = nullptr;  // null: a block with one input buffer
  uint32_t channels = 2;
  bool nullData = false;     // data32 itself null
  bool nullChannel = false;  // data32[1] null
  uint64_t constantMask = 0;
};

/// One CLAP instance set up for audio: activated at rate, processing.
class ClapRun {
public:
  ClapRun(double rate, const std::vector<Setting>& setting) {
    std::string error;
    EXPECT_TRUE(host.open(error)) << error;
    EventList events;
    for (const Setting& s : setting) events.add(0, s.id, plainOf(s));
    host.params->flush(host.plugin, &events.list, &output.list);
    EXPECT_TRUE(host.plugin->activate(host.plugin, rate, 1, 4096));
    EXPECT_TRUE(host.plugin->start_processing(host.plugin));
  }
  ~ClapRun() {
    host.plugin->stop_processing(host.plugin);
    host.plugin->deactivate(host.plugin);
  }
  /// One block of n frames from frame at of in into out, with events, and the key port's buffer
  /// where key says so.
  int32_t block(const Stereo& in, Stereo& out, int at, int n, const EventList& events,
                const KeyPort& key = KeyPort{}) {
    float* inputs[2] = {const_cast<float*>(in.left.data()) + at, const_cast<float*>(in.right.data()) + at};
    float* outputs[2] = {out.left.data() + at, out.right.data() + at};
    clap::AudioBuffer inBuffers[2] = {{inputs, nullptr, 2, 0, 0}, {}}, outBuffer{outputs, nullptr, 2, 0, 0};
    float* keyChannels[2] = {nullptr, nullptr};
    std::vector<float> constant[2];
    if (key.signal != nullptr) {
      const std::vector<float>* sources[2] = {&key.signal->left, &key.signal->right};
      for (int c = 0; c < 2; ++c) {
        keyChannels[c] = const_cast<float*>(sources[c]->data()) + at;
        if (key.constantMask >> c & 1u) {
          constant[c].assign(n, 1e3f);  // what a constant channel's other frames hold is no key
          constant[c][0] = (*sources[c])[at];
          keyChannels[c] = constant[c].data();
        }
      }
      if (key.nullChannel) keyChannels[1] = nullptr;
      inBuffers[1] = {key.nullData ? nullptr : keyChannels, nullptr, key.channels, 0, key.constantMask};
    }
    clap::Process call{};
    call.steady_time = at;
    call.frames_count = static_cast<uint32_t>(n);
    call.audio_inputs = inBuffers;
    call.audio_outputs = &outBuffer;
    call.audio_inputs_count = key.signal != nullptr ? 2 : 1;
    call.audio_outputs_count = 1;
    call.in_events = &events.list;
    call.out_events = &output.list;
    return host.plugin->process(host.plugin, &call);
  }
  ClapTestHost host;
  OutputList output;
};

Stereo renderClap(double rate, const Plan& plan, const std::vector<Setting>& setting, int frames,
                  const Stereo* input = nullptr, const KeyPort& key = KeyPort{}) {
  ClapRun run(rate, setting);
  const Stereo in = input != nullptr ? *input : Stereo{signal(frames, 0), signal(frames, 1)};
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  std::mt19937 random(1);
  size_t k = 0;
  const EventList none;
  for (int done = 0; done < frames;) {
    const int n = nextBlock(plan, k, random, frames - done);
    EXPECT_EQ(run.block(in, out, done, n, none, key), clap::process_status::kContinue);
    done += n;
  }
  return out;
}

TEST(ClapPlugin, TheSettingsReachTheSamePositionsAsTheVst2Ones) {
  // A plain value's position must be the VST 2.4 position exactly, or the renders cannot match.
  for (const auto* setting : {&kSetting, &kOtherSetting})
    for (const Setting& s : *setting)
      EXPECT_EQ(hostparams::positionOf(*hostparams::byId(s.id), plainOf(s)), s.position) << s.id;
}

TEST(ClapPlugin, RendersTheVst2LibrarysBitsAtEveryRateAndBlockPlan) {
  const int frames = 30000;
  for (double rate : {44100.0, 48000.0, 96000.0})
    for (const Plan& plan : {Plan{512}, Plan{1, 64, 4096}, Plan{0}}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, plan starting " << plan[0]);
      EXPECT_TRUE(renderClap(rate, plan, kSetting, frames) == renderVst2(rate, plan, kSetting, frames));
    }
  // Untouched, at the rate the VST 2.4 effect is built at (at another, its attack and release keep
  // the coefficients of 44.1 kHz until they are next set; the CLAP plug-in sets them at activate).
  EXPECT_TRUE(renderClap(44100, {256}, {}, frames) == renderVst2(44100, {256}, {}, frames)) << "defaults";
}

TEST(ClapPlugin, AChangeInsideABlockTakesEffectAtItsFrame) {
  // The CLAP side gets each change as an event inside a 512-frame block; the VST 2.4 side has its
  // blocks split by hand at the same frames, the parameter set between the parts.
  const int frames = 4096;
  const int cuts[] = {700, 1100, 1101, 2047};  // the second block's frame 188, then 76 and 77 of the third
  Stereo in{signal(frames, 0), signal(frames, 1)},
      clapOut{std::vector<float>(frames), std::vector<float>(frames)};
  {
    ClapRun run(48000, kSetting);
    for (int at = 0; at < frames; at += 512) {
      EventList events;
      for (size_t c = 0; c < 4; ++c)
        if (cuts[c] >= at && cuts[c] < at + 512)
          events.add(static_cast<uint32_t>(cuts[c] - at), kOtherSetting[c].id, plainOf(kOtherSetting[c]));
      run.block(in, clapOut, at, 512, events);
    }
  }
  Plan byHand;
  int last = 0;
  for (int at = 0; at <= frames; at += 512) {
    for (int cut : cuts)
      if (cut > last && cut < at) byHand.push_back(cut - last), last = cut;
    if (at > last) byHand.push_back(at - last), last = at;
  }
  // The hand-split render: the same plan through the VST 2.4 library, set between the parts.
  DynamicLibrary library;
  ASSERT_TRUE(library.open(VELTRAN_LIBRARY_FILE));
  RecordingHost recording;
  AEffect* effect = reinterpret_cast<Vst2Entry>(library.symbol("VSTPluginMain"))(&RecordingHost::callback);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  for (const Setting& s : kSetting) effect->setParameter(effect, static_cast<VstInt32>(s.id), s.position);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
  Stereo vstOut{std::vector<float>(frames), std::vector<float>(frames)};
  int done = 0;
  for (int n : byHand) {
    for (size_t c = 0; c < 4; ++c)
      if (cuts[c] == done)
        effect->setParameter(effect, static_cast<VstInt32>(kOtherSetting[c].id), kOtherSetting[c].position);
    float* inputs[2] = {in.left.data() + done, in.right.data() + done};
    float* outputs[2] = {vstOut.left.data() + done, vstOut.right.data() + done};
    effect->processReplacing(effect, inputs, outputs, n);
    done += n;
  }
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
  EXPECT_TRUE(clapOut == vstOut);
  // And the first change shows at its frame, not before: up to it the output is the unchanged one.
  const Stereo unchanged = renderClap(48000, {512}, kSetting, frames);
  EXPECT_EQ(std::memcmp(unchanged.left.data(), clapOut.left.data(), cuts[0] * sizeof(float)), 0);
  int firstDifference = frames;
  for (int i = 0; i < frames && firstDifference == frames; ++i)
    if (unchanged.left[i] != clapOut.left[i] || unchanged.right[i] != clapOut.right[i]) firstDifference = i;
  EXPECT_GE(firstDifference, cuts[0]);
  EXPECT_LT(firstDifference, cuts[0] + 512);
}

TEST(ClapPlugin, TheAudioPortsAreTheMainPairAndTheSidechain) {
  ClapTestHost host;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  const clap::Plugin* p = host.plugin;
  const auto* ports = static_cast<const clap::PluginAudioPorts*>(p->get_extension(p, clap::kExtAudioPorts));
  ASSERT_NE(ports, nullptr);
  const struct {
    bool input;
    uint32_t index;
    clap::Id id;
    const char* name;
    uint32_t flags;
    clap::Id pair;
  } rows[] = {
      {true, 0, 0, "Main", clap::audio_port_flag::kIsMain, 0},
      {true, 1, 1, "Sidechain", 0, clap::kInvalidId},
      {false, 0, 0, "Main", clap::audio_port_flag::kIsMain, 0},
  };
  EXPECT_EQ(ports->count(p, true), 2u);
  EXPECT_EQ(ports->count(p, false), 1u);
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.input ? "input " : "output ") << row.index);
    clap::AudioPortInfo info{};
    ASSERT_TRUE(ports->get(p, row.index, row.input, &info));
    EXPECT_EQ(info.id, row.id);
    EXPECT_STREQ(info.name, row.name);
    EXPECT_EQ(info.flags, row.flags);
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, clap::kPortStereo);
    EXPECT_EQ(info.in_place_pair, row.pair);
  }
  clap::AudioPortInfo info{};
  EXPECT_FALSE(ports->get(p, 2, true, &info));
  EXPECT_FALSE(ports->get(p, 1, false, &info));
  EXPECT_FALSE(ports->get(p, 0, true, nullptr));
}

// The key is the second input port when the host gives it with both channels: External with the
// key a copy of the main input renders what Internal renders, bit for bit; a host that gives no
// key (one input buffer, too few channels, null pointers) leaves External on the main input.
TEST(ClapPlugin, TheKeyIsTheSecondInputPortWithBothChannels) {
  const int frames = 30000;
  const Stereo main{signal(frames, 0), signal(frames, 1)}, copy = main;
  const Stereo other{signal(frames, 5), signal(frames, 6)};  // a key that would change the render
  const auto external = with(kSetting, kExternal);
  for (const Plan& plan : {Plan{512}, Plan{0}}) {
    SCOPED_TRACE(testing::Message() << "plan starting " << plan[0]);
    const Stereo internal = renderClap(48000, plan, kSetting, frames, &main);
    EXPECT_TRUE(renderClap(48000, plan, external, frames, &main, KeyPort{&copy}) == internal) << "a copy";
    EXPECT_TRUE(renderClap(48000, plan, external, frames, &main, KeyPort{&main}) == internal)
        << "the main input's own buffers";
    EXPECT_FALSE(renderClap(48000, plan, external, frames, &main, KeyPort{&other}) == internal);
    EXPECT_TRUE(renderClap(48000, plan, kSetting, frames, &main, KeyPort{&other}) == internal)
        << "Internal hears no key";
    const struct {
      const char* name;
      KeyPort port;
    } unrouted[] = {
        {"one input buffer", KeyPort{}},
        {"no channels", KeyPort{&other, 0}},
        {"one channel", KeyPort{&other, 1}},
        {"data32 null", KeyPort{&other, 2, true}},
        {"a channel null", KeyPort{&other, 2, false, true}},
    };
    for (const auto& u : unrouted)
      EXPECT_TRUE(renderClap(48000, plan, external, frames, &main, u.port) == internal) << u.name;
  }
}

// A silent key: nothing to compress, the input comes back times the makeup (+4 dB) once the gains
// settle. A constant key is a key: its first frame stands for the whole block.
TEST(ClapPlugin, ASilentKeyLeavesTheInputTimesTheMakeupAndAConstantKeyIsAKey) {
  const int frames = 48000;
  const Stereo main{signal(frames, 0), signal(frames, 1)};
  const Stereo silence{std::vector<float>(frames), std::vector<float>(frames)};
  const auto external = with(kSetting, kExternal);
  const Stereo out = renderClap(48000, {512}, external, frames, &main, KeyPort{&silence});
  const float makeup = static_cast<float>(std::pow(10.0, plainOf(kSetting[4]) / 20.0));
  ASSERT_EQ(kSetting[4].id, 6u);
  int off = 0;
  for (int i = 4800; i < frames; ++i)
    off += std::fabs(out.left[i] - makeup * main.left[i]) > 1e-6f * std::fabs(main.left[i]) ||
           std::fabs(out.right[i] - makeup * main.right[i]) > 1e-6f * std::fabs(main.right[i]);
  EXPECT_EQ(off, 0) << "frames not the input times " << makeup;
  EXPECT_LT(gainDb(main, renderClap(48000, {512}, kSetting, frames, &main), 4800, frames), 2.0)
      << "Internal compresses the input";

  const Stereo dc{std::vector<float>(frames, 0.25f), std::vector<float>(frames, -0.25f)};
  const Stereo steady = renderClap(48000, {512}, external, frames, &main, KeyPort{&dc});
  EXPECT_FALSE(steady == out) << "a steady key of a quarter compresses";
  for (uint64_t mask : {1u, 2u, 3u}) {
    SCOPED_TRACE(mask);
    EXPECT_TRUE(renderClap(48000, {512}, external, frames, &main, KeyPort{&silence, 2, false, false, mask}) ==
                out);
    EXPECT_TRUE(renderClap(48000, {0}, external, frames, &main, KeyPort{&dc, 2, false, false, mask}) ==
                renderClap(48000, {0}, external, frames, &main, KeyPort{&dc}));
  }
}

// A loud key on a quiet tone (which alone stays below the knee): the tone is ducked by the static
// curve's gain for the key's level. RMS, threshold -30 dB, 10:1, attack and release 100 ms.
TEST(ClapPlugin, ALoudKeyDucksAQuietToneByTheStaticCurve) {
  const double rate = 44100;
  const int frames = 3 * 44100;
  const std::vector<Setting> setting = {{7, 0.0f},       {2, 0.5f},      {3, 1.0f},
                                        {4, 0.6666667f}, {5, 0.150515f}, {6, 0.5f}};
  const Stereo quiet = tone(frames, rate, 440, -40);
  for (double keyDb : {-6.0, -12.0, -20.0}) {
    SCOPED_TRACE(testing::Message() << "key at " << keyDb << " dBFS");
    const Stereo key = tone(frames, rate, 1000, keyDb);
    const Stereo ducked = renderClap(rate, {512}, with(setting, kExternal), frames, &quiet, KeyPort{&key});
    const double expected = staticCurveGainDb(keyDb, -30, 10);
    for (int from = frames / 3; from + 2205 <= frames; from += 2205)
      ASSERT_NEAR(gainDb(quiet, ducked, from, from + 2205), expected, 0.2) << "from frame " << from;
    const Stereo internal = renderClap(rate, {512}, setting, frames, &quiet, KeyPort{&key});
    EXPECT_NEAR(gainDb(quiet, internal, frames / 3, frames), 0.0, 0.01) << "Internal: below the knee";
  }
}

// Key events inside a block take effect at their frames: the same as the blocks split there by
// hand with the events at the parts' starts.
TEST(ClapPlugin, KeyEventsInsideABlockTakeEffectAtTheirFrames) {
  const int frames = 4096;
  const Stereo main{signal(frames, 0), signal(frames, 1)}, key{signal(frames, 5), signal(frames, 6)};
  const struct {
    int frame;
    double value;
  } switches[] = {{700, 1.0}, {1500, 0.0}, {2100, 1.0}};
  auto render = [&](const Plan& plan) {
    ClapRun run(48000, kSetting);
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    size_t k = 0;
    std::mt19937 random(1);
    for (int at = 0; at < frames;) {
      const int n = nextBlock(plan, k, random, frames - at);
      EventList events;
      for (const auto& s : switches)
        if (s.frame >= at && s.frame < at + n) events.add(static_cast<uint32_t>(s.frame - at), 9, s.value);
      run.block(main, out, at, n, events, KeyPort{&key});
      at += n;
    }
    EXPECT_EQ(run.host.value(hostparams::kKeyId), 1.0);
    return out;
  };
  const Stereo inside = render({512});
  EXPECT_TRUE(inside == render({700, 800, 600, 1996})) << "split by hand at the switches";
  const Stereo internal = renderClap(48000, {512}, kSetting, frames, &main, KeyPort{&key});
  int first = frames;
  for (int i = 0; i < frames && first == frames; ++i)
    if (inside.left[i] != internal.left[i] || inside.right[i] != internal.right[i]) first = i;
  EXPECT_GE(first, 700);
  EXPECT_LT(first, 800);
}

TEST(ClapPlugin, HostileValuesAreClampedOrRefusedAndTheOutputStaysFinite) {
  ClapRun run(44100, kSetting);
  const double before = run.host.value(4);
  const int frames = 2048;
  Stereo in{signal(frames, 0), signal(frames, 1)},
      out{std::vector<float>(frames), std::vector<float>(frames)};
  struct Case {
    clap::Id id;
    double value;
    double expected;  // NaN: unchanged
  } cases[] = {
      {4, std::nan(""), before},
      {2, INFINITY, 0.0},
      {2, -INFINITY, -60.0},
      {3, 1e300, 10.0},
      {6, -1e300, -20.0},
      {8, 7.4, 2.0},
      {1, 0.4, 0.0},
      {5, 1e-310, 50.0},
      {9, 7.4, 1.0},
      {9, std::nan(""), 1.0},
      {9, -2.0, 0.0},
      {18, 30.0, 0.0 /* read-only: the reduction stays what the audio makes of it */},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
    EventList events;
    events.add(17, c.id, c.value);
    events.add(3000, 99, 0.5);  // an unknown id, at a frame past the block
    run.block(in, out, 0, frames, events);
    if (c.id != 18) {
      EXPECT_EQ(run.host.value(c.id), c.expected);
    }
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]));
  }
  EXPECT_GE(run.host.value(18), 0.0);
  EXPECT_LE(run.host.value(18), 60.0);
  // Without an editor the only values the plug-in sends are the gain reduction's, as it moves.
  EXPECT_NE(std::count(run.output.types.begin(), run.output.types.end(), clap::event_type::kParamValue), 0);
}

TEST(ClapPlugin, TheParametersAreTheRealUnitSet) {
  ClapTestHost host;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  struct Row {
    clap::Id id;
    const char* name;
    double min, max, def;
    uint32_t flags;
  };
  using namespace clap::param_flag;
  const Row rows[] = {
      {1, "Bypass", 0, 1, 0, kIsAutomatable | kIsBypass | kIsStepped},
      {2, "Threshold", -60, 0, 0, kIsAutomatable},
      {3, "Ratio", 1, 10, std::pow(10.0, 0.1), kIsAutomatable},
      {4, "Attack", 1, 1000, 50, kIsAutomatable},
      {5, "Release", 50, 5000, 200, kIsAutomatable},
      {6, "Makeup", -20, 20, 0, kIsAutomatable},
      {7, "Mode", 0, 1, 0, kIsAutomatable | kIsStepped | kIsEnum},
      {8, "Meter Mode", 0, 2, 2, kIsAutomatable | kIsStepped | kIsEnum},
      {9, "Key", 0, 1, 0, kIsAutomatable | kIsStepped | kIsEnum},
      {18, "Gain Reduction", 0, 60, 0, kIsReadonly},
  };
  ASSERT_EQ(host.params->count(host.plugin), 10u);
  for (uint32_t i = 0; i < 10; ++i) {
    clap::ParamInfo info{};
    ASSERT_TRUE(host.params->get_info(host.plugin, i, &info));
    EXPECT_EQ(info.id, rows[i].id);
    EXPECT_STREQ(info.name, rows[i].name);
    EXPECT_EQ(info.flags, rows[i].flags) << rows[i].name;
    EXPECT_EQ(info.min_value, rows[i].min) << rows[i].name;
    EXPECT_EQ(info.max_value, rows[i].max) << rows[i].name;
    EXPECT_NEAR(info.default_value, rows[i].def, 1e-4) << rows[i].name;
    EXPECT_NEAR(host.value(info.id), rows[i].def, 1e-4) << rows[i].name;
  }
  clap::ParamInfo info{};
  EXPECT_FALSE(host.params->get_info(host.plugin, 10, &info));
  double v = 0;
  EXPECT_FALSE(host.params->get_value(host.plugin, 0, &v));  // Internal Use is not exposed
}

TEST(ClapPlugin, ValuesAndTextsGoBothWays) {
  ClapTestHost host;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  struct Case {
    clap::Id id;
    double value;
    const char* text;
  } cases[] = {
      {1, 1, "On"},           {2, -30, "-30.0 dB"},  {3, 4, "4.00:1"},   {4, 7.5, "7.5 ms"},
      {5, 1250, "1250.0 ms"}, {6, -3.25, "-3.2 dB"}, {7, 1, "Peak"},     {8, 0, "IN"},
      {18, 12.5, "12.5 dB"},  {9, 0, "Internal"},    {9, 1, "External"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host.text(c.id, c.value), c.text);
    double back = -1;
    ASSERT_TRUE(host.params->text_to_value(host.plugin, c.id, c.text, &back)) << c.text;
    EXPECT_NEAR(back, c.value, 0.05) << c.text;
  }
  double v = 0;
  EXPECT_TRUE(host.params->text_to_value(host.plugin, 7, "peak", &v) && v == 1.0);
  EXPECT_TRUE(host.params->text_to_value(host.plugin, 2, "-100", &v) && v == -60.0);
  EXPECT_FALSE(host.params->text_to_value(host.plugin, 2, "loud", &v));
  EXPECT_FALSE(host.params->text_to_value(host.plugin, 99, "1", &v));
  char small[4];
  EXPECT_FALSE(host.params->value_to_text(host.plugin, 2, -30, small, sizeof small));
  EXPECT_EQ(host.text(99, 0), "(none)");
  EXPECT_EQ(host.text(2, std::nan("")), "(none)");
}

/// An output stream into a vector, and an input stream over bytes that can fail or dribble.
struct Streams {
  Streams() = default;
  // A copy reads and writes its own bytes.
  Streams(const Streams& other) : bytes(other.bytes), readAt(other.readAt), failRead(other.failRead) {}
  std::vector<unsigned char> bytes;
  size_t readAt = 0;
  bool failRead = false;
  clap::OutputStream out{this, [](const clap::OutputStream* s, const void* b, uint64_t n) -> int64_t {
                           auto& self = *static_cast<Streams*>(s->ctx);
                           const auto* p = static_cast<const unsigned char*>(b);
                           const uint64_t step = n > 7 ? 7 : n;  // the host takes little at a time
                           self.bytes.insert(self.bytes.end(), p, p + step);
                           return static_cast<int64_t>(step);
                         }};
  clap::InputStream in{this, [](const clap::InputStream* s, void* b, uint64_t n) -> int64_t {
                         auto& self = *static_cast<Streams*>(s->ctx);
                         if (self.failRead) return -1;
                         uint64_t step = self.bytes.size() - self.readAt;
                         if (step > n) step = n;
                         if (step > 5) step = 5;
                         if (step > 0) std::memcpy(b, self.bytes.data() + self.readAt, step);
                         self.readAt += step;
                         return static_cast<int64_t>(step);
                       }};
};

TEST(ClapPlugin, TheStateRoundTripsAndAnUnreadableOneChangesNothing) {
  ClapTestHost host;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  EventList set;
  for (const Setting& s : with(kSetting, kExternal)) set.add(0, s.id, plainOf(s));
  OutputList out;
  host.params->flush(host.plugin, &set.list, &out.list);
  Streams saved;
  ASSERT_TRUE(host.state->save(host.plugin, &saved.out));
  EXPECT_EQ(saved.bytes.size(), 88u);  // the state record, version 2: the key control in its tail

  EventList other;
  for (const Setting& s : with(kOtherSetting, {hostparams::kKeyId, 0.0f})) other.add(0, s.id, plainOf(s));
  host.params->flush(host.plugin, &other.list, &out.list);
  ASSERT_EQ(host.value(hostparams::kKeyId), 0.0);
  const double changed = host.value(2);
  const int rescansBefore = host.rescans;

  // Unreadable: cut short, a wrong tag, a stream error, nothing at all.
  Streams cut = saved, tag = saved, failing = saved, empty;
  cut.bytes.resize(50);
  tag.bytes[0] ^= 0x55;
  failing.failRead = true;
  for (Streams* bad : {&cut, &tag, &failing, &empty}) {
    EXPECT_FALSE(host.state->load(host.plugin, &bad->in));
    EXPECT_EQ(host.value(2), changed);
  }
  EXPECT_EQ(host.rescans, rescansBefore);

  ASSERT_TRUE(host.state->load(host.plugin, &saved.in));
  for (const Setting& s : with(kSetting, kExternal)) EXPECT_EQ(host.value(s.id), plainOf(s)) << s.id;
  EXPECT_GT(host.rescans, rescansBefore);  // the host reads the values again
  EXPECT_TRUE(host.wrongThreadCalls.empty());
}

TEST(ClapPlugin, LifecycleAndHostsItCannotRunUnder) {
  for (int round = 0; round < 50; ++round) {
    ClapRun run(round % 2 ? 44100 : 192000, kSetting);
    const clap::Plugin* p = run.host.plugin;
    p->reset(p);
    EXPECT_NE(p->get_extension(p, clap::kExtLatency), nullptr);
    EXPECT_EQ(static_cast<const clap::PluginLatency*>(p->get_extension(p, clap::kExtLatency))->get(p), 0u);
    EXPECT_EQ(static_cast<const clap::PluginTail*>(p->get_extension(p, clap::kExtTail))->get(p), 0u);
    EXPECT_EQ(p->get_extension(p, "clap.note-ports"), nullptr);
  }
  ClapTestHost host;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  // Deactivated again and again without processing, and destroyed without ever being activated.
  EXPECT_FALSE(host.plugin->activate(host.plugin, std::nan(""), 1, 512));
  clap::Host blind = host.host;
  blind.get_extension = nullptr;
  EXPECT_EQ(host.create(&blind), nullptr);
  // A host that offers no extensions at all still gets a working plug-in.
  clap::Host bare = host.host;
  bare.get_extension = [](const clap::Host*, const char*) -> const void* { return nullptr; };
  const clap::Plugin* plain = host.create(&bare);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->init(plain));
  plain->destroy(plain);
}

TEST(ClapPlugin, EveryHostCallKeepsItsThreadWhileAudioRunsOnAThreadOfItsOwn) {
  ClapRun run(48000, kSetting);
  const int frames = 512;
  Stereo in{signal(frames, 0), signal(frames, 1)},
      out{std::vector<float>(frames), std::vector<float>(frames)};
  std::atomic<bool> go{false};
  std::thread audio([&] {
    while (!go) std::this_thread::yield();
    for (int b = 0; b < 400; ++b) {
      EventList events;
      events.add(static_cast<uint32_t>(b % frames), 2, -(b % 60));
      run.block(in, out, 0, frames, events);
    }
  });
  run.host.setAudioThread(audio.get_id());
  go = true;
  // The main thread meanwhile: values, texts, a state save and load.
  for (int i = 0; i < 200; ++i) {
    run.host.value(18);
    run.host.text(2, run.host.value(2));
    Streams s;
    ASSERT_TRUE(run.host.state->save(run.host.plugin, &s.out));
    ASSERT_TRUE(run.host.state->load(run.host.plugin, &s.in));
  }
  audio.join();
  run.host.setAudioThread(std::this_thread::get_id());
  EXPECT_TRUE(run.host.wrongThreadCalls.empty()) << run.host.wrongThreadCalls.front();
  // Debug builds log the host's own calls on the wrong thread; none came.
  EXPECT_TRUE(run.host.logged.empty()) << run.host.logged.front();
}

TEST(ClapPlugin, TheEditorEmbedsInTheHostsWindowAndRunsOnTheHostsLoop) {
  ClapTestHost host;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  const auto* gui =
      static_cast<const clap::PluginGui*>(host.plugin->get_extension(host.plugin, clap::kExtGui));
  if (gui == nullptr) GTEST_SKIP() << "no window system (no DISPLAY)";
  const clap::Plugin* p = host.plugin;
#if defined(_WIN32)
  const char* api = clap::kWindowApiWin32;
#else
  const char* api = clap::kWindowApiX11;
#endif
  const char* preferred = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(p, &preferred, &floating));
  EXPECT_STREQ(preferred, api);
  EXPECT_FALSE(floating);
  EXPECT_FALSE(gui->is_api_supported(p, api, true));
  EXPECT_FALSE(gui->is_api_supported(p, "wayland", false));
  EXPECT_FALSE(gui->create(p, api, true));
  ASSERT_TRUE(gui->create(p, api, false));
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(gui->get_size(p, &width, &height));
  EXPECT_EQ(width, 660u);
  EXPECT_EQ(height, 289u);
  EXPECT_FALSE(gui->set_scale(p, 2.0));  // not scaled until the scalable editor exists
  EXPECT_FALSE(gui->can_resize(p));
  EXPECT_FALSE(gui->set_size(p, 800, 400));
  clap::Window window{};
  window.api = api;
#if defined(_WIN32)
  // The host's window: a plain one of the system's classes.
  HWND parent = CreateWindowExA(0, "STATIC", "clap test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 340,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  window.win32 = parent;
#else
  std::unique_ptr<TopLevelWindow> parent = TopLevelWindow::open("clap test", 660, 289);
  if (!parent) GTEST_SKIP() << "no host window";
  window.x11 = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent->parentHandle()));
#endif
  ASSERT_TRUE(gui->set_parent(p, &window));
#if !defined(_WIN32)
  // The idle and the X connection are the host's to run: one timer, one descriptor.
  ASSERT_EQ(host.timers.size(), 1u);
  ASSERT_EQ(host.descriptors.size(), 1u);
  const auto* timers =
      static_cast<const clap::PluginTimerSupport*>(p->get_extension(p, clap::kExtTimerSupport));
  const auto* fds =
      static_cast<const clap::PluginPosixFdSupport*>(p->get_extension(p, clap::kExtPosixFdSupport));
  ASSERT_TRUE(timers != nullptr && fds != nullptr);
  for (int i = 0; i < 5; ++i) {
    timers->on_timer(p, host.timers[0]);
    fds->on_fd(p, host.descriptors[0], clap::posix_fd_flag::kRead);
  }
#endif
  // A host change while the editor is open, and the state loaded under it.
  EventList set;
  set.add(0, 2, -42.0);
  OutputList out;
  host.params->flush(p, &set.list, &out.list);
  EXPECT_EQ(host.value(2), -42.0);
  gui->destroy(p);
  EXPECT_TRUE(host.timers.empty());
  EXPECT_TRUE(host.descriptors.empty());
  // Open again, and destroy the plug-in with the editor open.
  ASSERT_TRUE(gui->create(p, api, false));
  ASSERT_TRUE(gui->set_parent(p, &window));
  host.close();
  EXPECT_TRUE(host.wrongThreadCalls.empty());
#if defined(_WIN32)
  DestroyWindow(parent);
#endif
}

#if !defined(_WIN32)
TEST(ClapPlugin, ALinuxHostWithoutTimersOrDescriptorsGetsNoEditor) {
  ClapTestHost host;
  host.offersEditorLoop = false;
  std::string error;
  ASSERT_TRUE(host.open(error)) << error;
  const auto* gui =
      static_cast<const clap::PluginGui*>(host.plugin->get_extension(host.plugin, clap::kExtGui));
  if (gui == nullptr) GTEST_SKIP() << "no window system (no DISPLAY)";
  EXPECT_FALSE(gui->create(host.plugin, clap::kWindowApiX11, false));
  ASSERT_FALSE(host.logged.empty());
  EXPECT_NE(host.logged.back().find("timer-support"), std::string::npos);
}
#endif

}  // namespace
