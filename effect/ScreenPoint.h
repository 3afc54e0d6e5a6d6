// A point in screen pixels, as the effect windows and the launcher keep it.
#pragma once

#include <cstdint>

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(ScreenPoint a, ScreenPoint b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(ScreenPoint a, ScreenPoint b) { return !(a == b); }
};
