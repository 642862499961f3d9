// What a VST3 host files Veltran under: the class ID, fixed forever (hosts store it in their
// sessions; it was drawn at random once), and the class's category and sub-categories. The
// names, vendor and version come from the one identity header.
#pragma once

#include "bindings/vst3/Vst3Types.h"

namespace vst3identity {

/// The audio processor's class, as its four published numbers. Never change them.
inline constexpr vst3::uint32 kProcessorClassNumbers[4] = {0x7F912BD9, 0x4C054A7B, 0xBE2679A4, 0x87465945};
inline constexpr vst3::Uid kProcessorClassId =
    vst3::Uid::fromNumbers(kProcessorClassNumbers[0], kProcessorClassNumbers[1], kProcessorClassNumbers[2],
                           kProcessorClassNumbers[3]);
inline constexpr char kSubCategories[] = "Fx|Dynamics";
/// The interface version the module is written against, as hosts read it in the class info.
inline constexpr char kSdkVersion[] = "VST 3.7";

}  // namespace vst3identity
