// Desktop composition for effect windows in glass mode.
#pragma once

#include <windows.h>

// Makes the whole client area a sheet of glass (all four margins -1).
// dwmapi.dll is loaded by its full path in the system folder, and only for
// this call; without it nothing happens.
void ExtendGlassIntoClientArea(HWND window);
