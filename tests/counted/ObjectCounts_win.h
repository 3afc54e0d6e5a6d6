// The object counts of the counted test build of Kablam, as they lie in the
// named shared memory that the program keeps up to date and kablam_counts
// reads from another process.
#pragma once

#include <windows.h>

namespace object_counts {

// The name of the shared block; one counted program runs per session, as
// the program's own mutex sees to.
constexpr const char* kSharedName = "Local\\KablamObjectCounts";
constexpr LONG kLayoutVersion = 3;

// What is counted. USER objects first, then GDI objects; WindowDC counts the
// device contexts of windows held between GetDC and ReleaseDC.
enum Kind : int {
    kWindow,
    kMenu,
    kIcon,
    kHook,
    kBitmap,
    kMemoryDC,
    kWindowDC,
    kBrush,
    kFont,
    kPen,
    kRegion,
    kOtherGdi,
    kKindCount
};

constexpr const char* kKindNames[kKindCount] = {
    "window", "menu", "icon", "hook", "bitmap", "memory_dc", "window_dc",
    "brush",  "font", "pen",  "region", "other_gdi",
};

struct SharedCounts {
    LONG layoutVersion;
    DWORD processId;
    LONG created[kKindCount];
    LONG deleted[kKindCount];
    // GDI objects (kinds kBitmap and after) held now, and the most held at
    // once since the start or since a reader last reset it to gdiLive.
    LONG gdiLive;
    LONG gdiPeak;
};

constexpr bool IsGdiKind(int kind)
{
    return kind >= kBitmap;
}

}  // namespace object_counts
