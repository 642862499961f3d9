// Identifiers of the library's resources: the ten bitmaps and the Save-As dialog.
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
  kDialogSavePreset = 1028,
  kDialogNameField = 100,
};
