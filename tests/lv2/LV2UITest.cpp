// The LV2 UI's side of the editor's narrow interface, without a window: what reaches the host's
// write function and ui:touch, how the host's port events land, and the editor's presets (the
// factory program, a saved .prg file, the arrows) applied by writing the control ports.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "formats/lv2/CVeltranLV2UI.h"

namespace {

using namespace lv2ports;

struct Write {
  std::uint32_t port;
  float value;
};
struct Touch {
  std::uint32_t port;
  bool grabbed;
};

struct Host {
  std::vector<Write> writes;
  std::vector<Touch> touches;

  static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                    const void* buffer) {
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(protocol, 0u);
    float value;
    std::memcpy(&value, buffer, sizeof value);
    static_cast<Host*>(controller)->writes.push_back({port, value});
  }
  static void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    static_cast<Host*>(handle)->touches.push_back({port, grabbed});
  }
};

class LV2UI : public ::testing::Test {
protected:
  void SetUp() override {
    // A preset folder of this test's own.
    dataHome = std::filesystem::temp_directory_path() / ("veltran-lv2-ui-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataHome);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ui = std::make_unique<CVeltranLV2UI>(&Host::write, &host, features);
  }
  void TearDown() override {
    ui.reset();
    std::filesystem::remove_all(dataHome);
  }
  void hostSets(std::uint32_t port, float value) { ui->portEvent(port, sizeof value, 0, &value); }
  /// The writes of one program: the eight control ports in index order, with their values.
  std::vector<float> programWrites() const {
    std::vector<float> values;
    for (const Write& w : host.writes) values.push_back(w.value);
    return values;
  }

  Host host;
  LV2UI_Touch touchFeature{&host, &Host::touch};
  LV2_Feature touchEntry{LV2_UI__touch, &touchFeature};
  const LV2_Feature* features[2] = {&touchEntry, nullptr};
  std::filesystem::path dataHome;
  std::unique_ptr<CVeltranLV2UI> ui;
};

// The host's ui:scaleFactor option sizes the editor; an option of another type is not taken.
TEST(LV2UIScale, TheHostsScaleFactorOptionSizesTheEditor) {
  static std::vector<std::string> uris;
  LV2_URID_Map map{nullptr, [](LV2_URID_Map_Handle, const char* uri) -> LV2_URID {
                     for (size_t i = 0; i < uris.size(); ++i)
                       if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
                     uris.emplace_back(uri);
                     return static_cast<LV2_URID>(uris.size());
                   }};
  const struct {
    float factor;
    const char* type;
    int width, height;
  } kCases[] = {
      {2.0f, LV2_ATOM__Float, 1320, 578}, {1.5f, LV2_ATOM__Float, 990, 434}, {2.0f, LV2_ATOM__Int, 660, 289}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.factor);
    const LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, map.map(nullptr, LV2_UI__scaleFactor),
                                           sizeof(float), map.map(nullptr, c.type), &c.factor},
                                          {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2_Feature mapEntry{LV2_URID__map, &map};
    LV2_Feature optionsEntry{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    const LV2_Feature* features[] = {&mapEntry, &optionsEntry, nullptr};
    // With urid:map the UI asks the plug-in for its program name in a message: not looked at here.
    CVeltranLV2UI ui([](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, features);
    ERect* rect = nullptr;
    ASSERT_TRUE(ui.editorObject().getRect(&rect));
    EXPECT_EQ(rect->right - rect->left, c.width);
    EXPECT_EQ(rect->bottom - rect->top, c.height);
  }
}

TEST_F(LV2UI, HostValuesMoveTheParametersByThePluginsRule) {
  EXPECT_EQ(ui->core().parameterValue(kThreshold), 0.0f);
  hostSets(kThresholdPort, -15.0f);
  EXPECT_EQ(ui->core().parameterValue(kThreshold), 0.25f);
  // What the plug-in refuses, the UI does not show (NaN); a value outside the port's range it
  // shows as the plug-in takes it, the range's end.
  hostSets(kThresholdPort, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ui->core().parameterValue(kThreshold), 0.25f);
  hostSets(kAttackPort, -3.0f);
  EXPECT_EQ(ui->core().parameterValue(kAttack), 0.0f);
  // Steps as stored: Meter Mode 2 is OUT, position 0.5.
  hostSets(kMeterModePort, 2.0f);
  EXPECT_EQ(ui->core().parameterValue(kMeterMode), 0.5f);
  // The read-out ports feed the editor's meters; the gain reduction port is not one of them.
  hostSets(kNeedlePort, 0.3f);
  hostSets(kLeftTubePort, 0.4f);
  hostSets(kRightTubePort, 0.5f);
  hostSets(kGainReductionPort, 12.0f);
  EXPECT_EQ(ui->core().parameterValue(kNeedleMeterReadout), 0.3f);
  EXPECT_EQ(ui->core().parameterValue(kLeftTubeReadout), 0.4f);
  EXPECT_EQ(ui->core().parameterValue(kRightTubeReadout), 0.5f);
  // Only float events of a float's size count.
  const double wide = -30.0;
  ui->portEvent(kThresholdPort, sizeof wide, 0, &wide);
  float value = -30.0f;
  ui->portEvent(kThresholdPort, sizeof value, 7, &value);
  EXPECT_EQ(ui->core().parameterValue(kThreshold), 0.25f);
  EXPECT_TRUE(host.writes.empty()) << "the UI wrote back a host's change";
}

TEST_F(LV2UI, ControlChangesGoToThePortInRealUnitsInsideTouch) {
  ui->core().beginParameterEdit(kThreshold);
  ui->core().automateParameter(kThreshold, 0.5f);
  // The host's echo of an older value during the gesture would make the knob jump back.
  hostSets(kThresholdPort, -10.0f);
  EXPECT_EQ(ui->core().parameterValue(kThreshold), 0.5f);
  ui->core().endParameterEdit(kThreshold);
  hostSets(kThresholdPort, -12.0f);
  EXPECT_EQ(ui->core().parameterValue(kThreshold), 0.2f);
  ASSERT_EQ(host.touches.size(), 2u);
  EXPECT_EQ(host.touches[0].port, kThresholdPort);
  EXPECT_TRUE(host.touches[0].grabbed);
  EXPECT_FALSE(host.touches[1].grabbed);
  // A switch writes its stored step; a stepped position below the top stays off.
  ui->core().automateParameter(kBypass, 1.0f);
  ui->core().automateParameter(kMode, 0.7f);
  ui->core().automateParameter(kAttack, 1.0f);
  ui->core().automateParameter(kInternalUse, 1.0f);  // no port
  ASSERT_EQ(host.writes.size(), 4u);
  EXPECT_EQ(host.writes[0].port, kThresholdPort);
  EXPECT_EQ(host.writes[0].value, -30.0f);
  EXPECT_EQ(host.writes[1].port, kBypassPort);
  EXPECT_EQ(host.writes[1].value, 1.0f);
  EXPECT_EQ(host.writes[2].port, kModePort);
  EXPECT_EQ(host.writes[2].value, 0.0f);
  EXPECT_EQ(host.writes[3].port, kAttackPort);
  EXPECT_FLOAT_EQ(host.writes[3].value, 1000.0f);
}

// The key: the UI's core has the key control, which moves with the key port and writes it, and
// the key routed port is the routing its status line names.
TEST_F(LV2UI, TheKeyPortAndItsRoutingReachTheUIsCore) {
  CVeltranEffect& core = ui->core();
  ASSERT_TRUE(core.hasKeyControl());
  auto status = [&] {
    char text[256];
    core.keyStatusText(text);
    return std::string(text);
  };
  EXPECT_EQ(status(), "Key : Internal");
  hostSets(kKeyPort, 1.0f);
  EXPECT_EQ(core.parameterValue(kKeyControlIndex), 1.0f);
  EXPECT_EQ(status(), "Key : External");
  hostSets(kKeyRoutedPort, 0.0f);
  EXPECT_EQ(core.parameterValue(kKeyRoutedReadout), 0.0f);
  EXPECT_EQ(status(), "Key : External (no signal routed)");
  hostSets(kKeyRoutedPort, 1.0f);
  EXPECT_EQ(status(), "Key : External");
  // As the plug-in takes them: NaN refused, a value outside the range its end.
  hostSets(kKeyPort, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(core.parameterValue(kKeyControlIndex), 1.0f);
  hostSets(kKeyPort, -3.0f);
  EXPECT_EQ(core.parameterValue(kKeyControlIndex), 0.0f);
  EXPECT_EQ(status(), "Key : Internal");
  EXPECT_TRUE(host.writes.empty()) << "the UI wrote back a host's change";

  // The editor's switch: the port written inside a touch, the host's stale echo ignored meanwhile.
  core.beginParameterEdit(kKeyControlIndex);
  core.automateParameter(kKeyControlIndex, 1.0f);
  hostSets(kKeyPort, 0.0f);
  EXPECT_EQ(core.parameterValue(kKeyControlIndex), 1.0f);
  core.endParameterEdit(kKeyControlIndex);
  core.automateParameter(kKeyControlIndex, 0.2f);
  ASSERT_EQ(host.writes.size(), 2u);
  EXPECT_EQ(host.writes[0].port, kKeyPort);
  EXPECT_EQ(host.writes[0].value, 1.0f);
  EXPECT_EQ(host.writes[1].port, kKeyPort);
  EXPECT_EQ(host.writes[1].value, 0.0f);
  ASSERT_EQ(host.touches.size(), 2u);
  EXPECT_EQ(host.touches[0].port, kKeyPort);
  EXPECT_TRUE(host.touches[0].grabbed);
  EXPECT_FALSE(host.touches[1].grabbed);
}

TEST_F(LV2UI, FactorySettingWritesEveryControlPort) {
  hostSets(kThresholdPort, -40.0f);
  hostSets(kMakeupPort, 7.0f);
  ui->core().programStore().loadFactoryProgram();
  // Each default's position, stored as the VST effect stores it (the default itself, or the
  // nearest float the curve gives back: the plug-in takes either to the same position).
  CVeltranParameterTable factory;
  factory.defineAll();
  ASSERT_EQ(host.writes.size(), kNumControlPorts);
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i) {
    const std::uint32_t port = kFirstControlPort + i;
    const int index = parameterOfPort(port);
    factory.setNormalized(index, factory.getNormalized(index));
    EXPECT_EQ(host.writes[i].port, port);
    EXPECT_EQ(host.writes[i].value, currentPortValue(factory, port)) << kPorts[port].symbol;
    EXPECT_NEAR(host.writes[i].value, portRange(port).defaultValue, 1e-4) << kPorts[port].symbol;
  }
  char name[32];
  ui->core().programStore().getProgramName(name);
  EXPECT_STREQ(name, "Factory Setting");
}

TEST_F(LV2UI, SavedPresetsComeBackThroughThePorts) {
  CVeltranProgramStore& programs = ui->core().programStore();
  const float first[kNumControlPorts] = {0, -33, 5, 12.5f, 800, -3, 1, 1};
  const float second[kNumControlPorts] = {1, -6, 1.5f, 400, 90, 9, 0, 2};
  std::vector<std::vector<float>> expected;
  for (const float* values : {first, second}) {
    for (std::uint32_t i = 0; i < kNumControlPorts; ++i) hostSets(kFirstControlPort + i, values[i]);
    // What the ports carry back is the stored value of each position, in real units.
    std::vector<float> stored;
    for (int index = kBypass; index <= kMeterMode; ++index) {
      CVeltranParameterTable table;
      table.defineAll();
      table.setNormalized(index, ui->core().parameterValue(index));
      stored.push_back(currentPortValue(table, portOfParameter(index)));
    }
    expected.push_back(stored);
    ASSERT_TRUE(programs.savePreset(values == first ? "LV2 First" : "LV2 Second").saved());
  }
  ASSERT_EQ(programs.reloadPresetFolder(), 4);
  host.writes.clear();
  programs.loadFactoryProgram();
  for (int step = 0; step < 2; ++step) {
    host.writes.clear();
    programs.nextPreset();
    char name[32];
    programs.getProgramName(name);
    const int which = std::strcmp(name, "LV2 First") == 0 ? 0 : 1;
    EXPECT_STREQ(name, which ? "LV2 Second" : "LV2 First");
    EXPECT_EQ(programWrites(), expected[which]);
  }
}

}  // namespace
