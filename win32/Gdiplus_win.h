// GDI+ with what its headers need: objidl.h, which WIN32_LEAN_AND_MEAN
// leaves out, and min and max, which NOMINMAX takes away from the
// preprocessor but the Windows SDK's GDI+ headers use.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <gdiplus.h>
