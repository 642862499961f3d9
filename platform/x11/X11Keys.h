// The keys of an X key event as the toolkit's surfaces take them.
#pragma once

#include <X11/Xlib.h>

#include "platform/ModalSurface.h"

/// The key of event (its unshifted symbol), and in typed the single-byte character it types (0 for
/// none).
SurfaceKey surfaceKeyOf(XKeyEvent& event, char* typed);

/// The WindowInput bit of an X button; 0 for the wheel (4 to 7) and extra buttons.
int windowButtonOf(unsigned button);

/// The wheel notches of an X button press: 1 for button 4 (away from the user), -1 for button 5
/// (towards), 0 for every other button, the sideways wheel (6 and 7) included.
float wheelNotchesOf(unsigned button);
