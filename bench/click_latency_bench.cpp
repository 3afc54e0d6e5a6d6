// click_latency_bench: how soon a click shows, and what Kablam costs idle,
// each beside a bare program on the same footing. Run it by hand in a Wine
// virtual desktop (or on Windows) with nothing else going on; it prints its
// figures and fails nothing.
//
//   click_latency_bench KABLAM_EXE [CLICKS] [--idle-sync]
//
// Latency: for each click, the bench sets the cursor, injects a left press
// with SendInput and spins until a new visible window of the program shows;
// then it releases. First for a bare program (this executable with
// --bare-click): a low-level mouse hook on its own thread posts each press
// to a hidden window, which shows a plain topmost window. Then for Kablam,
// started beside its skins and settings, whose effect window is looked for.
//
// Idle: the processor time of Kablam and of a bare program that only opens
// the same sound device (--bare-sound), both left alone for 30 s. Wine's
// GetProcessTimes reads 0 for another process, so with --idle-sync the
// bench only sets the scene: it creates idle-ready in Kablam's folder once
// both are settled and waits for idle-done there, while
// bench/click_latency_bench.sh reads their time from Linux.
#include <windows.h>

#include "launch/MouseHook_win.h"
#include "pling/Pling.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kBareMainClass[] = "BareClickMain";
constexpr char kBareEffectClass[] = "BareClickEffect";
constexpr char kKablamEffectClass[] = "TBombWindow";
constexpr char kKablamMainClass[] = "TKablamWindow";
constexpr UINT kEventMessage = WM_APP + 201;
constexpr DWORD kIdleSeconds = 30;

// --- The bare programs ------------------------------------------------------

HWND gBareEffect = nullptr;

LRESULT CALLBACK BareProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEventMessage && MouseHookThread::EventSide(wParam) == 0) {
        if (MouseHookThread::EventIsDown(wParam)) {
            POINT cursor{};
            GetCursorPos(&cursor);
            SetWindowPos(gBareEffect, HWND_TOPMOST, cursor.x - 20, cursor.y - 15, 40, 30,
                         SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            ShowWindow(gBareEffect, SW_HIDE);
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunBare(bool click)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = BareProcedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kBareMainClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kBareEffectClass;
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, kBareMainClass, "bare", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                wc.hInstance, nullptr);
    MouseHookThread hook;
    if (click) {
        gBareEffect =
            CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, kBareEffectClass,
                            "", WS_POPUP, 0, 0, 40, 30, main, nullptr, wc.hInstance, nullptr);
        hook.Start(main, kEventMessage);
    } else {
        Pling_Initialize(main);  // the sound device, open as Kablam keeps it
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

// --- Measuring ----------------------------------------------------------------

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

PROCESS_INFORMATION Start(const std::string& commandLine, const std::string& folder)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        std::printf("cannot start %s\n", commandLine.c_str());
        std::exit(1);
    }
    return process;
}

void End(PROCESS_INFORMATION& process)
{
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// A visible window of the class that belongs to the process.
HWND VisibleWindow(const char* className, DWORD pid)
{
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, className, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == pid && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

bool WaitFor(bool (*done)(const char*, DWORD), const char* className, DWORD pid, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done(className, pid)) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(10);
    }
    return true;
}

bool NoneVisible(const char* className, DWORD pid)
{
    return VisibleWindow(className, pid) == nullptr;
}

bool MainExists(const char* className, DWORD pid)
{
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, className, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == pid)
            return true;
    }
    return false;
}

void SendButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// Milliseconds from each injected press to the first visible window.
std::vector<double> MeasureClicks(const char* effectClass, DWORD pid, int clicks)
{
    std::vector<double> delays;
    for (int i = 0; i < clicks; ++i) {
        WaitFor(NoneVisible, effectClass, pid, 5000);
        SetCursorPos(300 + 15 * (i % 20), 300 + 10 * (i % 7));
        Sleep(50);
        const double start = Now();
        SendButton(MOUSEEVENTF_LEFTDOWN);
        double shown = -1;
        while (Now() - start < 2000) {
            if (VisibleWindow(effectClass, pid)) {
                shown = Now() - start;
                break;
            }
            SwitchToThread();
        }
        SendButton(MOUSEEVENTF_LEFTUP);
        if (shown >= 0)
            delays.push_back(shown);
        Sleep(400);
    }
    return delays;
}

void PrintDelays(const char* name, std::vector<double> delays, int clicks)
{
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("%-8s no window seen for %d clicks\n", name, clicks);
        return;
    }
    const double median = delays[delays.size() / 2];
    const double p90 = delays[std::min(delays.size() - 1, delays.size() * 9 / 10)];
    std::printf("%-8s clicks %2d/%d  median %6.2f ms  p90 %6.2f ms  max %6.2f ms\n", name,
                static_cast<int>(delays.size()), clicks, median, p90, delays.back());
}

double ProcessMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               10000.0;
    };
    return ms(kernel) + ms(user);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Tells the script that both programs idle, and waits until it has measured.
void IdleWithScript(const std::string& folder)
{
    const std::string ready = folder + "\\idle-ready";
    const std::string done = folder + "\\idle-done";
    HANDLE file = CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    const DWORD start = GetTickCount();
    while (!FileExists(done) && GetTickCount() - start < (kIdleSeconds + 120) * 1000)
        Sleep(200);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--bare-click") == 0)
        return RunBare(true);
    if (argc >= 2 && std::strcmp(argv[1], "--bare-sound") == 0)
        return RunBare(false);
    if (argc < 2) {
        std::printf("usage: click_latency_bench KABLAM_EXE [CLICKS]\n");
        return 2;
    }
    const std::string kablam = argv[1];
    const int clicks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const bool idleSync = argc > 3 && std::strcmp(argv[3], "--idle-sync") == 0;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);

    std::printf("press to visible window, %d clicks each (SendInput, left button)\n", clicks);
    PROCESS_INFORMATION bare = Start(std::string("\"") + self + "\" --bare-click", "");
    WaitFor(MainExists, kBareMainClass, bare.dwProcessId, 30000);
    Sleep(1000);
    PrintDelays("bare", MeasureClicks(kBareEffectClass, bare.dwProcessId, clicks), clicks);
    End(bare);

    PROCESS_INFORMATION program = Start("\"" + kablam + "\"", FolderOf(kablam));
    WaitFor(MainExists, kKablamMainClass, program.dwProcessId, 60000);
    Sleep(1500);  // the skins are loaded and the buttons seen
    PrintDelays("Kablam", MeasureClicks(kKablamEffectClass, program.dwProcessId, clicks), clicks);

    // Idle, side by side: Kablam once its last effect has ended, and a
    // program that only holds the sound device open.
    PROCESS_INFORMATION sound = Start(std::string("\"") + self + "\" --bare-sound", "");
    WaitFor(MainExists, kBareMainClass, sound.dwProcessId, 30000);
    WaitFor(NoneVisible, kKablamEffectClass, program.dwProcessId, 10000);
    Sleep(2000);
    if (idleSync) {
        IdleWithScript(FolderOf(kablam));
        End(sound);
        End(program);
        return 0;
    }
    const double kablamStart = ProcessMs(program.hProcess);
    const double soundStart = ProcessMs(sound.hProcess);
    Sleep(kIdleSeconds * 1000);
    const double kablamIdle = ProcessMs(program.hProcess) - kablamStart;
    const double soundIdle = ProcessMs(sound.hProcess) - soundStart;
    std::printf("idle %lu s: Kablam %.1f ms CPU (%.3f%%), bare sound device %.1f ms CPU (%.3f%%), "
                "ratio %.2f\n",
                static_cast<unsigned long>(kIdleSeconds), kablamIdle,
                kablamIdle / (kIdleSeconds * 10.0), soundIdle, soundIdle / (kIdleSeconds * 10.0),
                soundIdle > 0 ? kablamIdle / soundIdle : 0.0);
    End(sound);
    End(program);
    return 0;
}
