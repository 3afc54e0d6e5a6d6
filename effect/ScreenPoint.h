// Points and rectangles in screen pixels, as the effect windows and the
// launcher keep them. Screen coordinates are signed: a monitor left of or
// above the primary one has negative ones.
#pragma once

#include <cstdint>

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(ScreenPoint a, ScreenPoint b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(ScreenPoint a, ScreenPoint b) { return !(a == b); }
};

// A rectangle of the virtual screen, right and bottom exclusive, like a
// monitor's rectangle.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }

    friend bool operator==(const ScreenRect& a, const ScreenRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const ScreenRect& a, const ScreenRect& b) { return !(a == b); }
};
