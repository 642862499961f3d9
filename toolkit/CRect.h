// Points and rectangles in window pixels: origin top left, y grows downwards. A rectangle holds
// the pixels from (left, top) up to but not including (right, bottom).
#pragma once

#include <algorithm>

struct CPoint {
  constexpr CPoint() = default;
  constexpr CPoint(int x, int y) : x(x), y(y) {}
  int x = 0;
  int y = 0;
};

struct CRect {
  constexpr CRect() = default;
  constexpr CRect(int left, int top, int right, int bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }
  constexpr bool pointInside(const CPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  bool rectOverlap(const CRect& r) const { return !intersection(r).isEmpty(); }
  CRect intersection(const CRect& r) const {
    return CRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                 std::min(bottom, r.bottom));
  }
  /// The smallest rectangle holding both; an empty rectangle adds nothing.
  CRect united(const CRect& r) const {
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    return CRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                 std::max(bottom, r.bottom));
  }
  CRect grown(int by) const { return CRect(left - by, top - by, right + by, bottom + by); }

  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
