#include "platform/X11ModalDialog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cmath>

#include "editor/toolkit/CColor.h"
#include "editor/toolkit/CFontRenderer.h"
#include "platform/X11ErrorTrap.h"
#include "platform/X11Surface.h"
#include "platform/X11Window.h"

namespace {

// "MS Sans Serif" 8 point at 96 dots per inch is about 11 pixels; Liberation Sans stands in.
constexpr CFontStyle kDialogFont{11, false};
constexpr CFontStyle kIconFont{22, true};
constexpr int kEditPadding = 3;  // pixels between the edit field's border and its text

constexpr CColor kFace{240, 240, 240, 255};
constexpr CColor kText{0, 0, 0, 255};
constexpr CColor kEditBack{255, 255, 255, 255};
constexpr CColor kEditBorder{0, 120, 215, 255};  // the field has the focus for the whole dialog
constexpr CColor kButtonFace{225, 225, 225, 255};
constexpr CColor kButtonBorder{173, 173, 173, 255};
constexpr CColor kDefaultBorder{0, 120, 215, 255};
constexpr CColor kPressedFace{204, 228, 247, 255};
constexpr CColor kPressedBorder{0, 84, 153, 255};
constexpr CColor kIconBlue{0, 120, 215, 255};

void fill(CPixelBuffer& target, const CRect& r, const CColor& colour) {
  const CRect area = r.intersection(CRect(0, 0, target.getWidth(), target.getHeight()));
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) target.set(x, y, colour.toPixel());
}

void frame(CPixelBuffer& target, const CRect& r, const CColor& colour) {
  fill(target, CRect(r.left, r.top, r.right, r.top + 1), colour);
  fill(target, CRect(r.left, r.bottom - 1, r.right, r.bottom), colour);
  fill(target, CRect(r.left, r.top, r.left + 1, r.bottom), colour);
  fill(target, CRect(r.right - 1, r.top, r.right, r.bottom), colour);
}

int baselineCentred(const CRect& r, const CFontStyle& style) {
  CFontRenderer& fonts = CFontRenderer::instance();
  return r.top + (r.height() - fonts.ascent(style) - fonts.descent(style)) / 2 + fonts.ascent(style);
}

// A filled disc with a soft edge, blended over what is there.
void disc(CPixelBuffer& target, const CRect& r, const CColor& colour) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, radius = r.width() / 2.0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, target.getHeight()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, target.getWidth()); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
      if (cover <= 0) continue;
      const CColor under = CColor::fromPixel(target.at(x, y));
      auto mix = [cover](int a, int b) {
        return static_cast<unsigned char>(std::lround(a + (b - a) * cover));
      };
      target.set(x, y,
                 CColor{mix(under.red, colour.red), mix(under.green, colour.green),
                        mix(under.blue, colour.blue), 255}
                     .toPixel());
    }
}

bool waitForEvent(Display* display, int timeoutMs) {
  if (XPending(display)) return true;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  return poll(&fd, 1, timeoutMs) > 0 && XPending(display);
}

// The top-level window that holds window: window managers keep dialogs above those.
Window topLevelOf(Display* display, Window window) {
  Window current = window;
  for (int depth = 0; current && depth < 64; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, current, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

}  // namespace

X11ModalDialog::X11ModalDialog(const std::string& caption, int width, int height,
                               std::vector<X11DialogItem> items, int defaultButton, int cancelButton,
                               unsigned long owner)
    : caption(caption),
      width(width),
      height(height),
      items(std::move(items)),
      defaultButton(defaultButton),
      cancelButton(cancelButton),
      owner(owner) {}

void X11ModalDialog::draw(CPixelBuffer& target) const {
  CFontRenderer& fonts = CFontRenderer::instance();
  fill(target, CRect(0, 0, width, height), kFace);
  for (const X11DialogItem& item : items) {
    const CRect& r = item.rect;
    switch (item.kind) {
      case X11DialogItem::kText: {
        const int lineStep = lineHeight();
        int baseline = r.top + fonts.ascent(kDialogFont);
        size_t start = 0;
        for (;;) {
          const size_t end = item.text.find('\n', start);
          const std::string line =
              item.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
          fonts.drawText(target, r, r.left, baseline, line.c_str(), kDialogFont, kText);
          if (end == std::string::npos) break;
          start = end + 1;
          baseline += lineStep;
        }
        break;
      }
      case X11DialogItem::kEdit: {
        fill(target, r, kEditBack);
        frame(target, r, kEditBorder);
        // Scrolled horizontally as the user types: the end of the text, with the caret, stays in view.
        const CRect inside(r.left + kEditPadding, r.top + 1, r.right - kEditPadding, r.bottom - 1);
        const int textWidth = fonts.textWidth(typed.c_str(), kDialogFont);
        const int x = inside.left - std::max(0, textWidth + 1 - inside.width());
        fonts.drawText(target, inside, x, baselineCentred(r, kDialogFont), typed.c_str(), kDialogFont, kText);
        const int caret = x + textWidth;
        fill(target, CRect(caret, r.top + 3, caret + 1, r.bottom - 3).intersection(inside), kText);
        break;
      }
      case X11DialogItem::kButton: {
        const bool pressed = item.id == pressedButton;
        fill(target, r, pressed ? kPressedFace : kButtonFace);
        if (pressed)
          frame(target, r, kPressedBorder);
        else if (item.id == defaultButton) {
          frame(target, r, kDefaultBorder);
          frame(target, r.grown(-1), kDefaultBorder);
        } else
          frame(target, r, kButtonBorder);
        const int w = fonts.textWidth(item.text.c_str(), kDialogFont);
        fonts.drawText(target, r, r.left + (r.width() - w) / 2, baselineCentred(r, kDialogFont),
                       item.text.c_str(), kDialogFont, kText);
        break;
      }
      case X11DialogItem::kInformationIcon: {
        disc(target, r, kIconBlue);
        const int w = fonts.textWidth("i", kIconFont);
        fonts.drawText(target, r, r.left + (r.width() - w + 1) / 2, baselineCentred(r, kIconFont) + 1, "i",
                       kIconFont, kWhiteCColor);
        break;
      }
    }
  }
}

int X11ModalDialog::lineHeight() {
  CFontRenderer& fonts = CFontRenderer::instance();
  return fonts.ascent(kDialogFont) + fonts.descent(kDialogFont) + 2;
}

int X11ModalDialog::textWidth(const std::string& text) {
  return CFontRenderer::instance().textWidth(text.c_str(), kDialogFont);
}

int X11ModalDialog::type(char character) {
  const auto byte = static_cast<unsigned char>(character);
  const bool hasField = std::any_of(items.begin(), items.end(),
                                    [](const X11DialogItem& i) { return i.kind == X11DialogItem::kEdit; });
  // Single-byte text: the printable ASCII and Latin-1 characters that a key gives.
  if (hasField && byte >= 0x20 && byte != 0x7F && typed.size() < kMaxEditLength) typed += character;
  return 0;
}

int X11ModalDialog::pressKey(unsigned long keysym) {
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
      return defaultButton;
    case XK_Escape:
      return cancelButton;
    case XK_BackSpace:
      if (!typed.empty()) typed.pop_back();
      return 0;
    default:
      return 0;
  }
}

int X11ModalDialog::buttonAt(int x, int y) const {
  for (const X11DialogItem& item : items)
    if (item.kind == X11DialogItem::kButton && item.rect.pointInside(CPoint(x, y))) return item.id;
  return 0;
}

int X11ModalDialog::run() {
  Display* display = X11ErrorTrap::openDisplay();
  if (!display) return cancelButton;
  int result = 0;
  {
    X11ErrorTrap trap(display);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes set{};
    set.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    set.background_pixel = kFace.toPixel() & 0xFFFFFF;
    const Window window =
        XCreateWindow(display, root, (DisplayWidth(display, screen) - width) / 2,
                      (DisplayHeight(display, screen) - height) / 2, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWEventMask | CWBackPixel, &set);
    XStoreName(display, window, caption.c_str());
    // A name and class that window rules (and tests) can find the library's dialogs by.
    XClassHint classHint{const_cast<char*>("veltran"), const_cast<char*>("Veltran")};
    XSetClassHint(display, window, &classHint);
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
      // A fixed size, centred: the dialog template's modal frame and DS_CENTER.
      hints->flags = PMinSize | PMaxSize | PPosition;
      hints->min_width = hints->max_width = width;
      hints->min_height = hints->max_height = height;
      hints->x = (DisplayWidth(display, screen) - width) / 2;
      hints->y = (DisplayHeight(display, screen) - height) / 2;
      XSetWMNormalHints(display, window, hints);
      XFree(hints);
    }
    if (const Window top = owner ? topLevelOf(display, owner) : 0) {
      XSetTransientForHint(display, window, top);
      Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
      XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&modal), 1);
    }
    Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialogType), 1);
    // Move and close only, as a dialog's modal frame offers: no minimise, maximise or resize.
    struct {
      unsigned long flags, functions, decorations;
      long inputMode;
      unsigned long status;
    } motif{1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};  // functions move + close; decorations border, title, menu
    Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XMapRaised(display, window);
    if (trap.failedSoFar()) result = cancelButton;

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    X11Surface surface(display, attributes.visual, attributes.depth);
    CPixelBuffer picture(width, height);
    auto paint = [&] {
      draw(picture);
      surface.put(window, gc, picture.data(), width, height, 0, 0, width, height);
      XFlush(display);
    };

    while (!result) {
      if (X11ErrorTrap::connectionLost(display)) {
        result = cancelButton;
        break;
      }
      X11Window::serviceAllWhileModal();
      if (!waitForEvent(display, 30)) continue;
      XEvent event;
      XNextEvent(display, &event);
      switch (event.type) {
        case MapNotify:
          // The name field takes the keys at once; a refusal (the window manager was quicker, or
          // the window is not yet viewable) is only an error for the trap.
          XSetInputFocus(display, window, RevertToParent, CurrentTime);
          break;
        case Expose:
          if (event.xexpose.count == 0) paint();
          break;
        case KeyPress: {
          char text[8] = {};
          KeySym symbol = NoSymbol;
          const int n = XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
          result = pressKey(symbol);
          if (!result && n == 1) type(text[0]);
          paint();
          break;
        }
        case ButtonPress:
          if (event.xbutton.button == Button1) {
            pressedButton = buttonAt(event.xbutton.x, event.xbutton.y);
            paint();
          }
          break;
        case ButtonRelease:
          if (event.xbutton.button == Button1 && pressedButton) {
            if (buttonAt(event.xbutton.x, event.xbutton.y) == pressedButton) result = pressedButton;
            pressedButton = 0;
            paint();
          }
          break;
        case ClientMessage:
          if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) result = cancelButton;
          break;
        case DestroyNotify:
          result = cancelButton;
          break;
        default:
          break;
      }
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    trap.closeDisplay();
  }
  X11Window::serviceAllWhileModal();
  return result;
}
