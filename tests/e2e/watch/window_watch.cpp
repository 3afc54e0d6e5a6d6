// kablam_window_watch: records when windows of one class and process show
// and go, to the millisecond, for a given time.
//
// Polling the window list from Linux, one probe run at a time, takes a
// fifth of a second a look; an effect window that lives for 75 ms slips
// through. This program stays inside the desktop and looks every
// millisecond instead.
//
//   kablam_window_watch --desktop NAME --pid PID --class CLASS --ms TIME
//
// Prints `watching` once it looks, then `shown hwnd=H ms=T rect=L,T,R,B`
// when a matching window becomes visible and `gone hwnd=H ms=T` when it is
// hidden or destroyed (T counts from `watching`), and `done ms=T` at the
// end (the watched process ended, or TIME ms passed). Records are in kablam_probe's format. Exit code 0, 1 when the
// desktop cannot be entered, 2 on bad usage.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Watch {
    DWORD pid = 0;
    std::string className;
    std::map<HWND, RECT> visible;  // what this look found
};

BOOL CALLBACK LookAt(HWND window, LPARAM param)
{
    Watch& watch = *reinterpret_cast<Watch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != watch.pid || !IsWindowVisible(window))
        return TRUE;
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    if (watch.className != name)
        return TRUE;
    RECT rect = {};
    GetWindowRect(window, &rect);
    watch.visible[window] = rect;
    return TRUE;
}

void Print(const char* kind, HWND window, DWORD ms, const RECT* rect)
{
    std::printf("%s\thwnd=0x%lX\tms=%lu", kind, static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)),
                static_cast<unsigned long>(ms));
    if (rect != nullptr)
        std::printf("\trect=%ld,%ld,%ld,%ld", rect->left, rect->top, rect->right, rect->bottom);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::string desktopName;
    Watch watch;
    unsigned long duration = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--desktop") == 0)
            desktopName = argv[i + 1];
        else if (std::strcmp(argv[i], "--pid") == 0)
            watch.pid = std::strtoul(argv[i + 1], nullptr, 0);
        else if (std::strcmp(argv[i], "--class") == 0)
            watch.className = argv[i + 1];
        else if (std::strcmp(argv[i], "--ms") == 0)
            duration = std::strtoul(argv[i + 1], nullptr, 0);
        else
            return 2;
    }
    if (desktopName.empty() || watch.pid == 0 || watch.className.empty() || duration == 0)
        return 2;

    // The thread keeps using the desktop until the program ends.
    const HDESK desktop = OpenDesktopA(desktopName.c_str(), 0, FALSE, GENERIC_ALL);
    if (desktop == nullptr || !SetThreadDesktop(desktop)) {
        std::printf("error\twhat=desktop\tcode=%lu\n", GetLastError());
        return 1;
    }

    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, watch.pid);
    if (process == nullptr) {
        std::printf("error\twhat=process\tcode=%lu\n", GetLastError());
        return 1;
    }

    // Finer sleeps: a window that lives for a few timer ticks is still seen.
    timeBeginPeriod(1);
    const DWORD start = GetTickCount();
    std::printf("watching\tms=0\n");
    std::fflush(stdout);
    std::map<HWND, RECT> before;
    DWORD now = start;
    while (now - start < duration && WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
        watch.visible.clear();
        EnumWindows(LookAt, reinterpret_cast<LPARAM>(&watch));
        now = GetTickCount();
        for (const auto& [window, rect] : watch.visible) {
            if (before.count(window) == 0)
                Print("shown", window, now - start, &rect);
        }
        for (const auto& [window, rect] : before) {
            if (watch.visible.count(window) == 0)
                Print("gone", window, now - start, nullptr);
        }
        before.swap(watch.visible);
        Sleep(1);
    }
    timeEndPeriod(1);
    CloseHandle(process);
    std::printf("done\tms=%lu\n", static_cast<unsigned long>(now - start));
    return 0;
}
