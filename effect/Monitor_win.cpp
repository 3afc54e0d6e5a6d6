/*
 * Finds the monitor at a point, or the nearest one, and its density. The rectangle comes from the
 * monitor's info, or from the primary screen's size at the origin when there is no monitor or no
 * info. The density comes from shcore's GetDpiForMonitor when it is available and succeeds;
 * otherwise it is the screen DC's LOGPIXELSX, and 96 when even that gives nothing.
 */
#include "effect/Monitor_win.h"

#include <windows.h>

#include <cstring>

namespace {

// MDT_EFFECTIVE_DPI of GetDpiForMonitor.
constexpr int kEffectiveDpi = 0;

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// shcore.dll's GetDpiForMonitor, loaded once by full path and kept for the
// life of the process; null before Windows 8.1.
GetDpiForMonitorFn MonitorDpiFunction()
{
    // The static initialiser runs once. The library is never freed, so the returned pointer stays
    // valid for the process.
    static const GetDpiForMonitorFn function = []() -> GetDpiForMonitorFn {
        char path[MAX_PATH + 16] = {};
        const UINT length = GetSystemDirectoryA(path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return nullptr;
        std::strcat(path, "\\shcore.dll");
        const HMODULE shcore = LoadLibraryA(path);
        if (!shcore)
            return nullptr;
        return reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    }();
    return function;
}

int32_t ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    // A missing DC or a zero reading falls through to 96.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

MonitorArea MonitorAt(ScreenPoint point)
{
    MonitorArea area;
    const HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoA(monitor, &info))
        area.rect = ScreenRect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                               info.rcMonitor.bottom};
    else
        area.rect = ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};

    UINT dpiX = 0;
    UINT dpiY = 0;
    const GetDpiForMonitorFn monitorDpi = MonitorDpiFunction();
    // Only an exact S_OK with a positive horizontal density is taken; the vertical density is
    // ignored.
    if (monitor && monitorDpi && monitorDpi(monitor, kEffectiveDpi, &dpiX, &dpiY) == S_OK &&
        dpiX > 0)
        area.dpi = static_cast<int32_t>(dpiX);
    else
        area.dpi = ScreenDpi();
    return area;
}
