// The keys of an X key event as the toolkit's surfaces take them.
#pragma once

#include <X11/Xlib.h>

#include "platform/ModalSurface.h"

/// The key of event (its unshifted symbol), and in typed the single-byte character it types (0 for
/// none).
SurfaceKey surfaceKeyOf(XKeyEvent& event, char* typed);

/// The WindowInput bit of an X button; 0 for the wheel (4 to 7) and extra buttons.
int windowButtonOf(unsigned button);
