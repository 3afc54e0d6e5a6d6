// effect_idle_floor: the floor of Kablam's idle cost. A hidden window whose
// 25 ms timer reads the two mouse buttons and the tick count, as the mouse
// watcher does, and nothing else. effect_bench runs it beside Kablam and
// compares the processor time of the two. With --sound-device it also
// starts the sound library on its window, as Kablam does at start-up, so
// that the audio device's own cost can be told from the program's.
//
//   effect_idle_floor [--sound-device] [SECONDS]    runs until closed, or for SECONDS
#include <windows.h>

#include "pling/Pling.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT_PTR kCheckTimer = 1;
constexpr UINT kCheckInterval = 25;
constexpr UINT_PTR kEndTimer = 2;

// Kept where the optimiser cannot drop the reads.
volatile LONG gButtons = 0;

LRESULT CALLBACK FloorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kCheckTimer) {
        const bool left = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
        const bool right = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
        gButtons = static_cast<LONG>((left ? 1 : 0) | (right ? 2 : 0) | (GetTickCount() & ~3u));
        return 0;
    }
    if ((message == WM_TIMER && wParam == kEndTimer) || message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = FloorProcedure;
    wc.hInstance = instance;
    wc.lpszClassName = "KablamIdleFloor";
    if (!RegisterClassA(&wc))
        return 1;
    const HWND window = CreateWindowExA(0, wc.lpszClassName, "Idle floor", WS_POPUP, 0, 0, 1, 1,
                                        nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    SetTimer(window, kCheckTimer, kCheckInterval, nullptr);
    const char* arguments = commandLine;
    const char kSoundDevice[] = "--sound-device";
    const bool soundDevice = std::strncmp(arguments, kSoundDevice, sizeof kSoundDevice - 1) == 0;
    if (soundDevice) {
        Pling_Initialize(window);
        arguments += sizeof kSoundDevice - 1;
    }
    const long seconds = std::strtol(arguments, nullptr, 10);
    if (seconds > 0)
        SetTimer(window, kEndTimer, static_cast<UINT>(seconds * 1000), nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    if (soundDevice)
        Pling_Cleanup();
    return 0;
}
