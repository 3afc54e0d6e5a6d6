// The tray icon and the desktop composition check.
#include "app/KablamWindow_win.h"

#include "win32/Dpi_win.h"
#include "win32/Handles_win.h"

#include <shellapi.h>

#include <cstring>
#include <utility>

#if !defined(_WIN64)
// The full record, balloon fields included.
static_assert(sizeof(NOTIFYICONDATAA) == 508, "NOTIFYICONDATAA of Windows Vista and later");
#endif

namespace {

// The program icon at the shell's small icon size (16 pixels at 96 dots per
// inch, 24 at 144), asked in the program's own awareness so that the tray
// gets a crisp image and not a stretched one. Reloaded when the size
// changes; kept until the next load or the end of the program.
HICON TrayIconImage()
{
    static win32::UniqueIcon icon;
    static int loadedSize = 0;
    const win32::ScopedThreadDpiAwareness awareness(win32::ScopedThreadDpiAwareness::Program());
    const int size = GetSystemMetrics(SM_CXSMICON);
    if (!icon || size != loadedSize) {
        win32::UniqueIcon loaded(static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0)));
        if (loaded) {
            icon = std::move(loaded);
            loadedSize = size;
        }
    }
    return icon.Get();
}

}  // namespace

void TKablamWindow::NotifyTrayIcon(int operation)
{
    static_assert(kTrayAdd == NIM_ADD && kTrayModify == NIM_MODIFY && kTrayDelete == NIM_DELETE,
                  "tray operations are Shell_NotifyIcon's");
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = Handle();
    data.uID = kTrayIconId;
    if (operation != kTrayDelete) {
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kTrayMessage;
        data.hIcon = TrayIconImage();
        if (!data.hIcon)
            data.hIcon = reinterpret_cast<HICON>(GetClassLongPtrA(Handle(), GCLP_HICONSM));
        if (!data.hIcon)
            data.hIcon = reinterpret_cast<HICON>(GetClassLongPtrA(Handle(), GCLP_HICON));
        std::strcpy(data.szTip, "Kablam");
    }
    // When the shell is not running yet, "TaskbarCreated" brings the icon.
    if (Shell_NotifyIconA(static_cast<DWORD>(operation), &data) && operation == kTrayAdd &&
        !pendingBalloon_.empty())
        ShowTrayBalloon(pendingBalloon_);
}

void TKablamWindow::ShowTrayBalloon(const std::string& text)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = Handle();
    data.uID = kTrayIconId;
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_WARNING;
    data.uTimeout = 15000;  // ignored since Vista: the system's accessibility time applies
    lstrcpynA(data.szInfoTitle, "Kablam", sizeof data.szInfoTitle);
    lstrcpynA(data.szInfo, text.c_str(), sizeof data.szInfo);
    // Without the icon (no shell yet, or the icon not added) the balloon
    // waits for the next time the icon is added.
    pendingBalloon_ = Shell_NotifyIconA(NIM_MODIFY, &data) ? std::string() : text;
}

int TKablamWindow::CheckDwmComposition()
{
    BOOL result = FALSE;
    if (osVersion.dwMajorVersion < 6)
        return 0;  // no desktop composition before Windows Vista

    // Loaded by full path only, never by a bare name, and freed again at once.
    char path[MAX_PATH + 16] = {};
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    std::strcat(path, "\\dwmapi.dll");

    win32::UniqueLibrary dwmapi(LoadLibraryA(path));
    if (!dwmapi)
        return 0;
    using IsCompositionEnabled = HRESULT(WINAPI*)(BOOL*);
    const auto isEnabled = reinterpret_cast<IsCompositionEnabled>(
        reinterpret_cast<void*>(GetProcAddress(dwmapi.Get(), "DwmIsCompositionEnabled")));
    if (isEnabled && isEnabled(&result) != S_OK)
        result = FALSE;
    return result ? 1 : 0;
}
