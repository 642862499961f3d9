// The plug-in library's own module handle. The GUI toolkit reaches the library's resources and
// registers its window classes with it. Set when the library is loaded; null in programs that
// link the effect's code directly (tests), where the executable's own module stands in.
#pragma once

extern void* hInstance;
