#include "platform/OffscreenWindow.h"

#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

OffscreenWindow::OffscreenWindow(int width, int height, const std::uint32_t* pixels, WindowEvents* events)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      pixels(pixels),
      events(events),
      shown(static_cast<size_t>(this->width) * this->height, 0xFF000000u),
      dirtyLeft(this->width),
      dirtyTop(this->height),
      dirtyRight(0),
      dirtyBottom(0) {}

void OffscreenWindow::invalidate(int left, int top, int right, int bottom) {
  dirtyLeft = std::min(dirtyLeft, std::max(left, 0));
  dirtyTop = std::min(dirtyTop, std::max(top, 0));
  dirtyRight = std::max(dirtyRight, std::min(right, width));
  dirtyBottom = std::max(dirtyBottom, std::min(bottom, height));
}

void OffscreenWindow::flush() {
  ++flushes;
  for (int y = dirtyTop; y < dirtyBottom; ++y)
    for (int x = dirtyLeft; x < dirtyRight; ++x)
      shown[static_cast<size_t>(y) * width + x] = pixels[static_cast<size_t>(y) * width + x];
  dirtyLeft = width;
  dirtyTop = height;
  dirtyRight = dirtyBottom = 0;
}

int OffscreenWindow::popupMenu(const std::vector<std::string>& items, int checked, int x, int y) {
  menuLog.push_back({items, x, y, checked});
  const int answer = nextMenuAnswer;
  nextMenuAnswer = -1;
  // A real menu cannot return a separator or an item it does not have.
  if (answer < 0 || answer >= static_cast<int>(items.size()) || items[answer] == "-") return -1;
  return answer;
}

bool OffscreenWindow::mouseDown(int x, int y, int input) {
  const LifeToken::Watch windowWatch = life.watch();
  const bool tracks = events && events->onMouseDown(x, y, input);
  if (!windowWatch.alive()) return false;
  dragging = tracks;
  return dragging;
}

void OffscreenWindow::mouseMove(int x, int y, int input) {
  if (events) events->onMouseMoved(x, y, dragging ? input : 0);
}

void OffscreenWindow::mouseUp(int x, int y, int input) {
  if (!dragging) return;
  dragging = false;
  if (events) events->onMouseUp(x, y, input);
}

void OffscreenWindow::click(int x, int y, int input) {
  if (mouseDown(x, y, input)) mouseUp(x, y, input);
}

void OffscreenWindow::drag(int x0, int y0, int x1, int y1, int input) {
  if (!mouseDown(x0, y0, input)) return;
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  // Each move gives the host its idle, where it may close the editor.
  const LifeToken::Watch windowWatch = life.watch();
  for (int i = 1; i <= steps; ++i) {
    mouseMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, input);
    if (!windowWatch.alive()) return;
  }
  mouseUp(x1, y1, input);
}

bool OffscreenWindow::wheel(int x, int y, float notches, int input) {
  return events && events->onMouseWheel(x, y, notches, input);
}

bool OffscreenWindow::writePng(const std::string& path) const {
  if (width == 0 || height == 0) return false;
  std::vector<unsigned char> rgba(shown.size() * 4);
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::uint32_t p = shown[i];
    rgba[i * 4 + 0] = static_cast<unsigned char>(p >> 16);
    rgba[i * 4 + 1] = static_cast<unsigned char>(p >> 8);
    rgba[i * 4 + 2] = static_cast<unsigned char>(p);
    rgba[i * 4 + 3] = 255;
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
