// The status line's text: the parameter last set, by the user or the host, with its value.
#pragma once

/// The status display's string converter. userData points to the editor's statusIndex; value is
/// the display's normalised value. text is the display's empty 256-character buffer.
void formatStatusText(float value, char* text, void* userData);
