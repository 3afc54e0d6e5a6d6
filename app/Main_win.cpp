// Program entry: one instance per session, a hidden main window, the loop.
#include "app/KablamWindow_win.h"

#include "win32/Handles_win.h"

#include <exception>

namespace {

// What escapes the loop is shown the way the application reports errors,
// and the program still ends normally.
void ShowApplicationError(const char* message)
{
    MessageBoxA(nullptr, message, "Kablam", MB_OK | MB_ICONERROR);
}

// The main window is also the about box: while it shows, Tab, Enter and
// Esc work in it as in a dialog.
int RunMessageLoop(HWND mainWindow)
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (IsWindowVisible(mainWindow) && IsDialogMessageA(mainWindow, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // A second instance ends silently and leaves the first alone. The
    // handle stays open for the life of the process.
    win32::UniqueKernelHandle mutex(CreateMutexA(nullptr, FALSE, "_KABLAM_MUTEX_"));
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;

    try {
        TKablamWindow mainWindow;  // hidden: the main window is never shown at start-up
        if (mainWindow.Create())
            RunMessageLoop(mainWindow.Handle());
    } catch (const std::exception& error) {
        ShowApplicationError(error.what());
    } catch (...) {
        ShowApplicationError("");
    }
    return 0;
}
