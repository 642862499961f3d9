// Identifiers of the library's resources: the ten bitmaps, each at 1x and 2x, and the Save-As
// dialog. A 2x picture is its 1x picture drawn at twice the resolution, under the 1x id plus
// kBitmapScaledIdOffset; the editor makes its scales between 100% and 200% from the 2x ones.
#pragma once

enum ResourceId {
  kBitmapBackground = 10001,    // 660 x 289, the window's face
  kBitmapKnob = 10002,          // 67 x 4355: 65 frames of 67
  kBitmapBypassButton = 10200,  // 61 x 30: 2 frames of 15
  kBitmapArrowLeft = 10300,     // 19 x 36: 2 frames of 18
  kBitmapArrowRight = 10301,    // 19 x 36: 2 frames of 18
  kBitmapDarkStrip = 10302,     // 171 x 16, used by no control
  kBitmapMeterSwitch = 20000,   // 94 x 81: 3 frames of 27
  kBitmapModeSwitch = 20001,    // 62 x 54: 2 frames of 27
  kBitmapNeedleMeter = 30000,   // 99 x 6100: 100 frames of 61
  kBitmapTube = 30001,          // 37 x 682: 11 frames of 62
  kBitmapBackground2x = 11001,
  kBitmapKnob2x = 11002,
  kBitmapBypassButton2x = 11200,
  kBitmapArrowLeft2x = 11300,
  kBitmapArrowRight2x = 11301,
  kBitmapDarkStrip2x = 11302,
  kBitmapMeterSwitch2x = 21000,
  kBitmapModeSwitch2x = 21001,
  kBitmapNeedleMeter2x = 31000,
  kBitmapTube2x = 31001,
  kDialogSavePreset = 1028,
  kDialogNameField = 100,
};

/// The 2x picture of a 1x bitmap is resource id + kBitmapScaledIdOffset.
constexpr int kBitmapScaledIdOffset = 1000;
static_assert(kBitmapBackground2x == kBitmapBackground + kBitmapScaledIdOffset &&
                  kBitmapKnob2x == kBitmapKnob + kBitmapScaledIdOffset &&
                  kBitmapBypassButton2x == kBitmapBypassButton + kBitmapScaledIdOffset &&
                  kBitmapArrowLeft2x == kBitmapArrowLeft + kBitmapScaledIdOffset &&
                  kBitmapArrowRight2x == kBitmapArrowRight + kBitmapScaledIdOffset &&
                  kBitmapDarkStrip2x == kBitmapDarkStrip + kBitmapScaledIdOffset &&
                  kBitmapMeterSwitch2x == kBitmapMeterSwitch + kBitmapScaledIdOffset &&
                  kBitmapModeSwitch2x == kBitmapModeSwitch + kBitmapScaledIdOffset &&
                  kBitmapNeedleMeter2x == kBitmapNeedleMeter + kBitmapScaledIdOffset &&
                  kBitmapTube2x == kBitmapTube + kBitmapScaledIdOffset,
              "each 2x picture under its 1x id plus the offset");
