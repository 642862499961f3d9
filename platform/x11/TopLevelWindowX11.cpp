// The top-level window on X11, on a Display connection of its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "platform/TopLevelWindow.h"

namespace {

struct Connection {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
  bool closed = false;
};

class X11TopLevelWindow : public TopLevelWindow {
public:
  explicit X11TopLevelWindow(std::unique_ptr<Connection> connection) : connection(std::move(connection)) {}
  ~X11TopLevelWindow() override;
  void* parentHandle() const override;
  bool closeRequested() override;

private:
  std::unique_ptr<Connection> connection;
};

}  // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::open(const char* title, int width, int height) {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) return nullptr;
  Display* display = connection->display;
  const int screen = DefaultScreen(display);
  connection->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                           BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, connection->window, title);
  // The editor is a fixed picture: the window manager offers no resizing.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = width;
    hints->min_height = hints->max_height = hints->base_height = height;
    XSetWMNormalHints(display, connection->window, hints);
    XFree(hints);
  }
  connection->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, connection->window, &connection->deleteWindow, 1);
  XMapWindow(display, connection->window);
  // The editor's window is made on another connection: ours must exist on the server first.
  XSync(display, False);
  return std::make_unique<X11TopLevelWindow>(std::move(connection));
}

X11TopLevelWindow::~X11TopLevelWindow() {
  XDestroyWindow(connection->display, connection->window);
  XCloseDisplay(connection->display);
}

void* X11TopLevelWindow::parentHandle() const {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(connection->window));
}

bool X11TopLevelWindow::closeRequested() {
  Display* display = connection->display;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == connection->deleteWindow)
      connection->closed = true;
  }
  return connection->closed;
}
