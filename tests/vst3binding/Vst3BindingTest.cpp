#include <gtest/gtest.h>

#include "bindings/vst3/Utf16.h"
#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"

namespace vst3 {
namespace {

// IComponent's identifier, published as E831FF31 F2D54301 928EBBEE 25697802: the bytes a host
// compares must be the platform's own arrangement of it.
TEST(Vst3Uid, BytesFollowThePlatformsOrder) {
#if defined(_WIN32)
  const unsigned char expected[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                      0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#else
  const unsigned char expected[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                      0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#endif
  EXPECT_EQ(0, std::memcmp(IComponent::iid.bytes, expected, 16));
  uint32 numbers[4];
  IComponent::iid.toNumbers(numbers);
  EXPECT_EQ(numbers[0], 0xE831FF31u);
  EXPECT_EQ(numbers[1], 0xF2D54301u);
  EXPECT_EQ(numbers[2], 0x928EBBEEu);
  EXPECT_EQ(numbers[3], 0x25697802u);
  // FUnknown is COM's IUnknown on Windows: 00000000-0000-0000-C000-000000000046.
  EXPECT_EQ(static_cast<unsigned char>(FUnknown::iid.bytes[8]), 0xC0u);
  EXPECT_EQ(static_cast<unsigned char>(FUnknown::iid.bytes[15]), 0x46u);
}

TEST(Vst3Results, CodesArePlatformValues) {
#if defined(_WIN32)
  EXPECT_EQ(static_cast<uint32>(kNoInterface), 0x80004002u);  // E_NOINTERFACE
  EXPECT_EQ(static_cast<uint32>(kInvalidArgument), 0x80070057u);
  EXPECT_EQ(static_cast<uint32>(kNotImplemented), 0x80004001u);
#else
  EXPECT_EQ(kNoInterface, -1);
  EXPECT_EQ(kInvalidArgument, 2);
  EXPECT_EQ(kNotImplemented, 3);
#endif
  EXPECT_EQ(kResultOk, 0);
  EXPECT_EQ(kResultTrue, 0);
  EXPECT_EQ(kResultFalse, 1);
}

// A stand-in with two interfaces, one of them with an ancestor, and a flag set when it dies.
class Pair : public Vst3Object<IConnectionPoint, IHostApplication> {
public:
  explicit Pair(bool& deleted) : deleted(deleted) {}
  ~Pair() override { deleted = true; }
  tresult VST3_API connect(IConnectionPoint*) override { return kResultOk; }
  tresult VST3_API disconnect(IConnectionPoint*) override { return kResultOk; }
  tresult VST3_API notify(IMessage*) override { return kResultOk; }
  tresult VST3_API getName(String128) override { return kResultOk; }
  tresult VST3_API createInstance(TUID, TUID, void**) override { return kNotImplemented; }

private:
  bool& deleted;
};

TEST(Vst3Object, AnswersItsInterfacesAndCountsReferences) {
  bool deleted = false;
  Vst3Ptr<IConnectionPoint> pair(new Pair(deleted));

  Vst3Ptr<FUnknown> unknown = pair.query<FUnknown>();
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown.get(), static_cast<FUnknown*>(pair.get()));  // the first interface's FUnknown
  Vst3Ptr<IHostApplication> host = pair.query<IHostApplication>();
  ASSERT_TRUE(host);
  EXPECT_NE(static_cast<void*>(host.get()), static_cast<void*>(pair.get()));  // its own vtable

  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(pair->queryInterface(IComponent::iid.bytes, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(pair->queryInterface(IComponent::iid.bytes, nullptr), kInvalidArgument);

  EXPECT_EQ(pair->addRef(), 4u);  // pair, unknown, host, and this one
  EXPECT_EQ(pair->release(), 3u);
  unknown.reset();
  host.reset();
  EXPECT_FALSE(deleted);
  pair.reset();
  EXPECT_TRUE(deleted);
}

TEST(Vst3Object, FindsAnAncestorOfAnInterface) {
  struct Controller : Vst3Object<IEditController> {
    tresult VST3_API initialize(FUnknown*) override { return kResultOk; }
    tresult VST3_API terminate() override { return kResultOk; }
    tresult VST3_API setComponentState(IBStream*) override { return kResultOk; }
    tresult VST3_API setState(IBStream*) override { return kResultOk; }
    tresult VST3_API getState(IBStream*) override { return kResultOk; }
    int32 VST3_API getParameterCount() override { return 0; }
    tresult VST3_API getParameterInfo(int32, ParameterInfo&) override { return kResultFalse; }
    tresult VST3_API getParamStringByValue(ParamID, ParamValue, String128) override { return kResultFalse; }
    tresult VST3_API getParamValueByString(ParamID, TChar*, ParamValue&) override { return kResultFalse; }
    ParamValue VST3_API normalizedParamToPlain(ParamID, ParamValue v) override { return v; }
    ParamValue VST3_API plainParamToNormalized(ParamID, ParamValue v) override { return v; }
    ParamValue VST3_API getParamNormalized(ParamID) override { return 0; }
    tresult VST3_API setParamNormalized(ParamID, ParamValue) override { return kResultOk; }
    tresult VST3_API setComponentHandler(IComponentHandler*) override { return kResultOk; }
    IPlugView* VST3_API createView(FIDString) override { return nullptr; }
  };
  Vst3Ptr<IEditController> controller(new Controller);
  Vst3Ptr<IPluginBase> base = controller.query<IPluginBase>();
  ASSERT_TRUE(base);
  EXPECT_EQ(base.get(), static_cast<IPluginBase*>(controller.get()));
}

TEST(Utf16, RoundTripsAndCutsOnlyAtCharacterBoundaries) {
  const std::string text = "Gain \xE2\x80\x94 \xF0\x9F\x8E\x9A dB";  // an em dash and a U+1F39A
  char16 wide[16];
  copyUtf16(text, wide, 16);
  EXPECT_EQ(wide[5], 0x2014);
  EXPECT_EQ(wide[7], 0xD83C);  // the pair for U+1F39A
  EXPECT_EQ(wide[8], 0xDF9A);
  EXPECT_EQ(toUtf8(wide, 16), text);

  char16 narrow[9];  // room for "Gain \u2014 " and a NUL, not for the pair after it
  copyUtf16(text, narrow, 9);
  EXPECT_EQ(toUtf8(narrow, 9), "Gain \xE2\x80\x94 ");

  char16 bad[8];
  copyUtf16("a\xC0\x80z", bad, 8);  // an overlong NUL is not a NUL
  EXPECT_EQ(toUtf8(bad, 8), "a\xEF\xBF\xBD\xEF\xBF\xBDz");

  const char16 unpaired[] = {'x', 0xDC00, 'y', 0};
  EXPECT_EQ(toUtf8(unpaired, 4), "x\xEF\xBF\xBDy");
  const char16 unterminated[] = {'a', 'b', 'c'};
  EXPECT_EQ(toUtf8(unterminated, 3), "abc");
}

}  // namespace
}  // namespace vst3
