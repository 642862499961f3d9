#include "platform/x11/X11Keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/WindowBackend.h"

SurfaceKey surfaceKeyOf(XKeyEvent& event, char* typed) {
  char text[8] = {};
  KeySym ignored = NoSymbol;
  const int n = XLookupString(&event, text, sizeof text, &ignored, nullptr);
  *typed = n == 1 ? text[0] : 0;
  switch (XLookupKeysym(&event, 0)) {
    case XK_Up:
    case XK_KP_Up:
      return SurfaceKey::kUp;
    case XK_Down:
    case XK_KP_Down:
      return SurfaceKey::kDown;
    case XK_Home:
      return SurfaceKey::kHome;
    case XK_End:
      return SurfaceKey::kEnd;
    case XK_Return:
    case XK_KP_Enter:
      return SurfaceKey::kReturn;
    case XK_space:
      return SurfaceKey::kSpace;
    case XK_Escape:
      return SurfaceKey::kEscape;
    case XK_BackSpace:
      return SurfaceKey::kBackspace;
    default:
      return SurfaceKey::kOther;
  }
}

int windowButtonOf(unsigned button) {
  switch (button) {
    case Button1:
      return kWindowLeftButton;
    case Button2:
      return kWindowMiddleButton;
    case Button3:
      return kWindowRightButton;
    default:
      return 0;
  }
}

float wheelNotchesOf(unsigned button) {
  switch (button) {
    case Button4:
      return 1.0f;
    case Button5:
      return -1.0f;
    default:
      return 0.0f;
  }
}
