// The monitor an effect starts on: its rectangle, within which a wrapping
// window stays, and its dots per inch, by which the launcher scales the
// effect so that it keeps its physical size.
#pragma once

#include <cstdint>

#include "effect/ScreenPoint.h"

struct MonitorArea {
    ScreenRect rect;
    int32_t dpi = 96;
};

// The monitor that holds point, or the nearest one. The density is the
// monitor's own where the system tells it (Windows 8.1 and later, in a
// per-monitor aware thread), else the screen's.
MonitorArea MonitorAt(ScreenPoint point);
