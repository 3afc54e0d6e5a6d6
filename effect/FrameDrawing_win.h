// Drawing one frame of an effect: composing an alpha image with the step's
// opacity, and copying a frame into a window's client area.
#pragma once

#include "skins/SkinImages_win.h"

#include <windows.h>

// Glass mode: clears the record's off-screen surface to transparent black
// and draws image onto it at (0, 0), its per-pixel alpha scaled by
// alpha / 255. The surface keeps its own size: a larger image is clipped.
void DrawAeroFrame(const GdiAeroSurface& surface, const GdiplusAeroImage& image, int32_t alpha);

// Copies a w x h frame from source (whose drawable area is
// sourceWidth x sourceHeight) to target's 0, 0 .. clientWidth x clientHeight:
// a plain copy at equal size, otherwise a stretch that drops or repeats
// pixels without smoothing. Nothing is read beyond the source's area: a
// frame larger than its source is clipped and the visible part keeps its
// scale.
void CopyFrame(HDC source, int32_t sourceWidth, int32_t sourceHeight, int32_t w, int32_t h,
               HDC target, int32_t clientWidth, int32_t clientHeight);
