/*
 * Loads dwmapi.dll from the system folder at run time and, when it exports
 * DwmExtendFrameIntoClientArea, extends the glass frame over the whole client area. Without the
 * library or the function, nothing happens.
 */
#include "effect/Glass_win.h"

#include "win32/Handles_win.h"

#include <cstring>

namespace {

struct Margins {
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};

}  // namespace

void ExtendGlassIntoClientArea(HWND window)
{
    char path[MAX_PATH + 16] = {};
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    // A length of MAX_PATH or more means the folder did not fit. Under MAX_PATH, the 16 spare
    // characters hold the appended file name and its terminator.
    if (length == 0 || length >= MAX_PATH)
        return;
    std::strcat(path, "\\dwmapi.dll");
    win32::UniqueLibrary dwmapi(LoadLibraryA(path));
    if (!dwmapi)
        return;
    using ExtendFrame = HRESULT(WINAPI*)(HWND, const Margins*);
    const auto extend = reinterpret_cast<ExtendFrame>(
        reinterpret_cast<void*>(GetProcAddress(dwmapi.Get(), "DwmExtendFrameIntoClientArea")));
    const Margins sheetOfGlass{-1, -1, -1, -1};
    if (extend)
        extend(window, &sheetOfGlass);
}
