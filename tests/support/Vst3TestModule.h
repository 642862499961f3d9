// The built VST3 module as the tests load it, through its exported functions as a host does: its
// place in the bundle for this target, the effect's class id, and the module's entry, factory and
// exit, alone or as a test fixture. The id is written out here, not taken from the module's sources: sessions
// store it, so a changed id must fail the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bindings/vst3/Vst3Object.h"
#include "platform/DynamicLibrary.h"

namespace vst3test {

#if defined(_WIN64)
constexpr char kModule[] = VELTRAN_VST3_BUNDLE "/Contents/x86_64-win/Veltran.vst3";
#elif defined(_WIN32)
constexpr char kModule[] = VELTRAN_VST3_BUNDLE "/Contents/x86-win/Veltran.vst3";
#else
constexpr char kModule[] = VELTRAN_VST3_BUNDLE "/Contents/x86_64-linux/Veltran.so";
#endif

inline const vst3::Uid kClassId = vst3::Uid::fromNumbers(0x7F912BD9, 0x4C054A7B, 0xBE2679A4, 0x87465945);

/// Opens the module and calls its entry (InitDll on Windows, ModuleEntry elsewhere); on failure
/// returns false with the reason in error.
inline bool enterModule(DynamicLibrary& library, std::string& error) {
  if (!library.open(kModule)) {
    error = library.error();
    return false;
  }
#if defined(_WIN32)
  auto init = reinterpret_cast<bool(VST3_API*)()>(library.symbol("InitDll"));
  if (init == nullptr || !init()) {
    error = init == nullptr ? "no InitDll" : "InitDll failed";
    return false;
  }
#else
  auto entry = reinterpret_cast<bool (*)(void*)>(library.symbol("ModuleEntry"));
  if (entry == nullptr || !entry(library.nativeHandle())) {
    error = entry == nullptr ? "no ModuleEntry" : "ModuleEntry failed";
    return false;
  }
#endif
  return true;
}

/// The entered module's factory; null where it exports no GetPluginFactory.
inline vst3::Vst3Ptr<vst3::IPluginFactory> factoryOf(const DynamicLibrary& library) {
  auto getFactory = reinterpret_cast<vst3::IPluginFactory*(VST3_API*)()>(library.symbol("GetPluginFactory"));
  return vst3::Vst3Ptr<vst3::IPluginFactory>(getFactory != nullptr ? getFactory() : nullptr);
}

/// Calls the module's exit (ExitDll on Windows, ModuleExit elsewhere): false where it has none or
/// it fails.
inline bool exitModule(const DynamicLibrary& library) {
#if defined(_WIN32)
  auto exit = reinterpret_cast<bool(VST3_API*)()>(library.symbol("ExitDll"));
#else
  auto exit = reinterpret_cast<bool (*)()>(library.symbol("ModuleExit"));
#endif
  return exit != nullptr && exit();
}

/// A test with the module entered and its factory at hand; TearDown releases the factory and
/// leaves the module, so a test's own objects go first.
class ModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(enterModule(library, error)) << error;
    factory = factoryOf(library);
    ASSERT_TRUE(factory);
  }
  void TearDown() override {
    factory.reset();
    EXPECT_TRUE(exitModule(library));
  }

  DynamicLibrary library;
  vst3::Vst3Ptr<vst3::IPluginFactory> factory;
};

}  // namespace vst3test
