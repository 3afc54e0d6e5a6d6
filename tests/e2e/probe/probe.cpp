// kablam_probe: the end-to-end tests' eyes and hands inside Wine.
//
// In a Wine virtual desktop the Windows windows are drawn inside one X
// window, so nothing on the Linux side can list them. The tests run this
// console program instead: it attaches to the named desktop, looks or acts,
// prints one record per line and ends.
//
//   kablam_probe [--desktop NAME] COMMAND [ARGS...]
//
//   hold [SECONDS]           stay in the desktop with a hidden window (keeps
//                            it open) until `release` or the time limit
//                            (default 3600 s); without --desktop it holds
//                            the default desktop
//   release                  end the `hold` of this desktop
//   desktop                  the desktop's name and size
//   windows [--pid PID]      every top-level window
//   boxes [--pid PID]        every message box (class "#32770")
//   press HWND [ID]          click button ID (default IDOK) of a dialog
//   post HWND MSG [WP [LP]]  PostMessage
//   start [--wait MS] EXE [ARGS...]
//                            start a program in the desktop (its path and
//                            arguments may hold any character); with
//                            --wait, wait for it and report its exit code
//   wait PID MS              wait for a process to end
//   kill PID|--name EXE      end a process, or every process of that name
//   processes                every process: id and executable name
//   cursor                   the cursor position
//   image PATH...            decode images as the program would: with
//                            LoadImage for a BMP, with GDI+ for any file
//   tray HWND [ID]           whether the notification area has the icon ID
//                            (default 718) of window HWND
//   tray-delete HWND [ID]    remove that icon, as a restarting shell loses it
//   taskbar-created HWND     post the shell's "TaskbarCreated" message
//   menu HWND                every item of the popup menu that window HWND
//                            (class "#32768") shows, submenus included
//   watch PID CLASS MS       when windows of that class and process show
//                            and go, looked at every millisecond, until the
//                            process ends or MS milliseconds pass: a probe
//                            run per look takes a fifth of a second, and an
//                            effect window may live for 75 ms
//   codepage                 the system's ANSI and OEM code pages
//
// Records: a kind, then tab-separated key=value fields. Values escape
// backslash, tab, CR and LF as \\ \t \r \n, so captions survive intact.
// Numbers parse as decimal or 0x-prefixed hexadecimal. Exit code 0 on
// success, 1 when the command could not be carried out, 2 on bad usage.

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include "tests/e2e/probe/MenuReader.h"
#include "win32/Handles_win.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Wine's and Windows' message boxes give their text static this id.
constexpr int kMessageBoxTextId = 0xFFFF;

// --- Output ----------------------------------------------------------------

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string HandleText(const void* handle)
{
    return Format("0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle)));
}

std::string RectText(const RECT& rect)
{
    return Format("%ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
}

// One output line. Flushed at once: the tests read `start` records while the
// probe still waits.
class Record {
public:
    explicit Record(const char* kind) : line_(kind) {}
    Record& Add(const char* key, const std::string& value)
    {
        line_ += '\t';
        line_ += key;
        line_ += '=';
        line_ += Escape(value);
        return *this;
    }
    Record& Add(const char* key, long value) { return Add(key, std::to_string(value)); }
    Record& Add(const char* key, unsigned long value) { return Add(key, std::to_string(value)); }
    Record& Add(const char* key, int value) { return Add(key, static_cast<long>(value)); }
    void Print() const
    {
        std::fputs(line_.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    std::string line_;
};

void Fail(const char* what)
{
    Record("error").Add("what", what).Add("code", GetLastError()).Print();
}

// --- Arguments -------------------------------------------------------------

bool ParseNumber(const char* text, long long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    value = std::strtoll(text, &end, 0);
    return end != nullptr && *end == '\0';
}

bool ParseWindow(const char* text, HWND& window)
{
    long long value = 0;
    if (!ParseNumber(text, value))
        return false;
    window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    return true;
}

std::string WindowClass(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window)
{
    // WM_GETTEXT through SendMessageTimeout: a hung window must not hang us.
    char text[4096] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 2000, &copied)) {
        return std::string();
    }
    return text;
}

DWORD WindowProcess(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// --- Desktop ---------------------------------------------------------------

// Attaches this thread to the named desktop, so that EnumWindows and
// GetDesktopWindow see that desktop's windows.
bool EnterDesktop(const std::string& name)
{
    if (name.empty())
        return true;
    HDESK desktop = OpenDesktopA(name.c_str(), 0, FALSE, GENERIC_ALL);
    if (desktop == nullptr) {
        Record("error")
            .Add("what", "OpenDesktop")
            .Add("desktop", name)
            .Add("code", GetLastError())
            .Print();
        return false;
    }
    // The thread keeps using the desktop until it ends, so the handle stays open.
    if (!SetThreadDesktop(desktop)) {
        Fail("SetThreadDesktop");
        CloseDesktop(desktop);
        return false;
    }
    return true;
}

std::string HoldEventName(const std::string& desktop)
{
    return "KablamProbeHold_" + desktop;
}

// Keeps the desktop in use until released. The hidden window matters for
// the default desktop: Wine runs a desktop's explorer only while some
// program there has a window, and without that explorer every new virtual
// desktop takes about ten seconds to open and to close.
int CommandHold(const std::string& desktop, int argc, char** argv)
{
    long long seconds = 3600;
    if (argc > 0 && !ParseNumber(argv[0], seconds))
        return kExitUsage;
    win32::UniqueKernelHandle event(
        CreateEventA(nullptr, TRUE, FALSE, HoldEventName(desktop).c_str()));
    if (!event) {
        Fail("CreateEvent");
        return kExitFailed;
    }
    HWND window = CreateWindowExA(0, "STATIC", "KablamProbeHold", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    Record("holding").Add("desktop", desktop).Print();

    // Messages are pumped meanwhile: a window that never answers would stall
    // every program that broadcasts to all windows.
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    bool released = false;
    for (;;) {
        const DWORD now = GetTickCount();
        const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
        HANDLE handle = event.Get();
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            released = true;
            break;
        }
        if (result != WAIT_OBJECT_0 + 1)
            break;  // time is up
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    if (window != nullptr)
        DestroyWindow(window);
    Record("held").Add("released", released ? 1 : 0).Print();
    return kExitOk;
}

int CommandRelease(const std::string& desktop, int, char**)
{
    win32::UniqueKernelHandle event(
        OpenEventA(EVENT_MODIFY_STATE, FALSE, HoldEventName(desktop).c_str()));
    if (!event) {
        Fail("OpenEvent");
        return kExitFailed;
    }
    SetEvent(event.Get());
    Record("released").Add("desktop", desktop).Print();
    return kExitOk;
}

int CommandDesktop(const std::string& desktop, int, char**)
{
    RECT rect = {};
    GetWindowRect(GetDesktopWindow(), &rect);
    char name[256] = {};
    DWORD needed = 0;
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name,
                              &needed);
    Record("desktop")
        .Add("name", name)
        .Add("requested", desktop)
        .Add("rect", RectText(rect))
        .Print();
    return kExitOk;
}

// --- Windows and message boxes ---------------------------------------------

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

bool ParsePidFilter(int argc, char** argv, DWORD& pid)
{
    pid = 0;
    if (argc == 0)
        return true;
    long long value = 0;
    if (argc != 2 || std::strcmp(argv[0], "--pid") != 0 || !ParseNumber(argv[1], value))
        return false;
    pid = static_cast<DWORD>(value);
    return true;
}

int CommandWindows(const std::string&, int argc, char** argv)
{
    DWORD pidFilter = 0;
    if (!ParsePidFilter(argc, argv, pidFilter))
        return kExitUsage;
    for (HWND window : TopLevelWindows()) {
        DWORD tid = 0;
        const DWORD pid = [&] {
            DWORD p = 0;
            tid = GetWindowThreadProcessId(window, &p);
            return p;
        }();
        if (pidFilter != 0 && pid != pidFilter)
            continue;

        RECT rect = {};
        GetWindowRect(window, &rect);
        // The client rectangle in screen coordinates.
        RECT client = {};
        GetClientRect(window, &client);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        OffsetRect(&client, origin.x, origin.y);

        const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
        Record record("window");
        record.Add("hwnd", HandleText(window))
            .Add("class", WindowClass(window))
            .Add("caption", WindowText(window))
            .Add("visible", IsWindowVisible(window) ? 1 : 0)
            .Add("rect", RectText(rect))
            .Add("client", RectText(client))
            .Add("style",
                 Format("0x%08lX", static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE))))
            .Add("exstyle", Format("0x%08lX", static_cast<unsigned long>(exStyle)))
            .Add("pid", static_cast<unsigned long>(pid))
            .Add("tid", static_cast<unsigned long>(tid))
            .Add("owner", HandleText(GetWindow(window, GW_OWNER)));
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        if ((exStyle & WS_EX_LAYERED) != 0 &&
            GetLayeredWindowAttributes(window, &key, &alpha, &flags)) {
            record.Add("lwa_key", Format("0x%06lX", static_cast<unsigned long>(key)))
                .Add("lwa_alpha", static_cast<int>(alpha))
                .Add("lwa_flags", static_cast<unsigned long>(flags));
        }
        record.Print();
    }
    return kExitOk;
}

// Which system icon a message box shows. Icon handles of another process
// cannot be drawn here, so the icon control's pixels are read off the screen
// and compared with each system icon drawn on the same background.
std::string IconKind(HWND box)
{
    HWND iconControl = nullptr;
    for (HWND child : ChildWindows(box)) {
        if (WindowClass(child) == "Static" &&
            (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child)) {
            iconControl = child;
            break;
        }
    }
    if (iconControl == nullptr)
        return "none";
    RECT rect = {};
    GetWindowRect(iconControl, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return "none";

    HDC screen = GetDC(nullptr);
    const win32::UniqueMemoryDC shownDC = win32::CreateMemoryDC();
    const win32::UniqueMemoryDC drawnDC = win32::CreateMemoryDC();
    const win32::UniqueGdiObject shownBitmap(CreateCompatibleBitmap(screen, width, height));
    const win32::UniqueGdiObject drawnBitmap(CreateCompatibleBitmap(screen, width, height));
    if (shownDC.Get() == nullptr || drawnDC.Get() == nullptr || shownBitmap.Get() == nullptr ||
        drawnBitmap.Get() == nullptr) {
        ReleaseDC(nullptr, screen);
        return "unknown";
    }
    const win32::ScopedSelect shownSelection(shownDC.Get(), shownBitmap.Get());
    const win32::ScopedSelect drawnSelection(drawnDC.Get(), drawnBitmap.Get());
    BitBlt(shownDC.Get(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // The icons' corners are transparent: the corner shows the background.
    const COLORREF background = GetPixel(shownDC.Get(), 0, 0);

    struct Known {
        LPCSTR id;
        const char* name;
    };
    const Known known[] = {{IDI_HAND, "error"},
                           {IDI_EXCLAMATION, "warning"},
                           {IDI_ASTERISK, "information"},
                           {IDI_QUESTION, "question"}};
    const char* best = "other";
    int bestMatches = 0;
    for (const Known& k : known) {
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, width, height};
        FillRect(drawnDC.Get(), &all, brush);
        DeleteObject(brush);
        DrawIconEx(drawnDC.Get(), 0, 0, LoadIconA(nullptr, k.id), 0, 0, 0, nullptr,
                   DI_NORMAL | DI_DEFAULTSIZE);
        int matches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(shownDC.Get(), x, y) == GetPixel(drawnDC.Get(), x, y))
                    ++matches;
        if (matches > bestMatches) {
            bestMatches = matches;
            best = k.name;
        }
    }
    // Nearly every pixel must agree; the icons differ in most of theirs.
    return bestMatches * 10 >= width * height * 9 ? best : "other";
}

bool IsMessageBox(HWND window)
{
    return WindowClass(window) == "#32770";
}

int CommandBoxes(const std::string&, int argc, char** argv)
{
    DWORD pidFilter = 0;
    if (!ParsePidFilter(argc, argv, pidFilter))
        return kExitUsage;
    for (HWND window : TopLevelWindows()) {
        if (!IsMessageBox(window))
            continue;
        const DWORD pid = WindowProcess(window);
        if (pidFilter != 0 && pid != pidFilter)
            continue;

        std::string buttons;
        for (HWND child : ChildWindows(window)) {
            if (WindowClass(child) != "Button" || !IsWindowVisible(child))
                continue;
            if (!buttons.empty())
                buttons += ',';
            buttons += std::to_string(GetDlgCtrlID(child));
        }
        HWND text = GetDlgItem(window, kMessageBoxTextId);
        Record("box")
            .Add("hwnd", HandleText(window))
            .Add("pid", static_cast<unsigned long>(pid))
            .Add("visible", IsWindowVisible(window) ? 1 : 0)
            .Add("owner", HandleText(GetWindow(window, GW_OWNER)))
            .Add("caption", WindowText(window))
            .Add("text", text != nullptr ? WindowText(text) : std::string())
            .Add("icon", IconKind(window))
            .Add("buttons", buttons)
            .Print();
    }
    return kExitOk;
}

int CommandPress(const std::string&, int argc, char** argv)
{
    HWND box = nullptr;
    long long id = IDOK;
    if (argc < 1 || argc > 2 || !ParseWindow(argv[0], box) ||
        (argc == 2 && !ParseNumber(argv[1], id))) {
        return kExitUsage;
    }
    HWND button = GetDlgItem(box, static_cast<int>(id));
    if (button == nullptr) {
        Fail("GetDlgItem");
        return kExitFailed;
    }
    // BM_CLICK is sent, not posted: it returns once the dialog has seen the
    // click, so the next look at the desktop sees the box gone.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    Record("pressed").Add("hwnd", HandleText(box)).Add("id", static_cast<long>(id)).Print();
    return kExitOk;
}

int CommandPost(const std::string&, int argc, char** argv)
{
    HWND window = nullptr;
    long long message = 0, wParam = 0, lParam = 0;
    if (argc < 2 || argc > 4 || !ParseWindow(argv[0], window) || !ParseNumber(argv[1], message) ||
        (argc > 2 && !ParseNumber(argv[2], wParam)) ||
        (argc > 3 && !ParseNumber(argv[3], lParam))) {
        return kExitUsage;
    }
    if (!PostMessageA(window, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                      static_cast<LPARAM>(lParam))) {
        Fail("PostMessage");
        return kExitFailed;
    }
    Record("posted")
        .Add("hwnd", HandleText(window))
        .Add("message", static_cast<long>(message))
        .Print();
    return kExitOk;
}

// --- Processes -------------------------------------------------------------

// Quotes one argument the way the C runtime splits a command line.
std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only in front of a quote.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// The last `count` arguments as the system passed them: the 8-bit argv has
// "?" for every character outside the system code page, and a program in a
// folder named in another script could not be started from it.
std::vector<std::wstring> WideArguments(int count)
{
    int total = 0;
    LPWSTR* all = CommandLineToArgvW(GetCommandLineW(), &total);
    std::vector<std::wstring> tail;
    if (all == nullptr)
        return tail;
    for (int i = std::max(0, total - count); i < total; ++i)
        tail.emplace_back(all[i]);
    LocalFree(all);
    return tail;
}

// Waits for the process and prints `exit` (with its code) or `running`.
void ReportWait(HANDLE process, DWORD pid, DWORD milliseconds, DWORD startTick)
{
    const DWORD result = WaitForSingleObject(process, milliseconds);
    const unsigned long elapsed = GetTickCount() - startTick;
    if (result == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        Record("exit")
            .Add("pid", static_cast<unsigned long>(pid))
            .Add("code", static_cast<unsigned long>(code))
            .Add("ms", elapsed)
            .Print();
    } else {
        Record("running").Add("pid", static_cast<unsigned long>(pid)).Add("ms", elapsed).Print();
    }
}

int CommandStart(const std::string& desktop, int argc, char** argv)
{
    long long waitMs = -1;
    if (argc >= 2 && std::strcmp(argv[0], "--wait") == 0) {
        if (!ParseNumber(argv[1], waitMs) || waitMs < 0)
            return kExitUsage;
        argc -= 2;
        argv += 2;
    }
    if (argc < 1)
        return kExitUsage;

    const std::vector<std::wstring> arguments = WideArguments(argc);
    if (arguments.size() != static_cast<size_t>(argc))
        return kExitUsage;
    std::wstring commandLine;
    for (const std::wstring& argument : arguments) {
        if (!commandLine.empty())
            commandLine += L' ';
        commandLine += QuoteArgument(argument);
    }
    // The program's own folder as working folder, as Explorer would start it.
    std::wstring folder = arguments[0];
    const size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);

    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');
    std::vector<wchar_t> desktopName(desktop.begin(), desktop.end());  // ASCII names
    desktopName.push_back(L'\0');

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (!desktop.empty())
        startup.lpDesktop = desktopName.data();
    // No standard handles: Wine would otherwise hand the program the probe's
    // own output, and whoever reads that to its end would wait for the
    // program too.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = INVALID_HANDLE_VALUE;
    startup.hStdError = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION info = {};
    const DWORD startTick = GetTickCount();
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        Fail("CreateProcess");
        return kExitFailed;
    }
    win32::UniqueKernelHandle process(info.hProcess);
    win32::UniqueKernelHandle thread(info.hThread);
    Record("started").Add("pid", static_cast<unsigned long>(info.dwProcessId)).Print();
    if (waitMs >= 0)
        ReportWait(process.Get(), info.dwProcessId, static_cast<DWORD>(waitMs), startTick);
    return kExitOk;
}

int CommandWait(const std::string&, int argc, char** argv)
{
    long long pid = 0, waitMs = 0;
    if (argc != 2 || !ParseNumber(argv[0], pid) || !ParseNumber(argv[1], waitMs) || waitMs < 0) {
        return kExitUsage;
    }
    const DWORD startTick = GetTickCount();
    win32::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                                                  FALSE, static_cast<DWORD>(pid)));
    if (!process) {
        // Ended and forgotten already (or never there): its code is lost.
        Record("gone").Add("pid", static_cast<long>(pid)).Print();
        return kExitOk;
    }
    ReportWait(process.Get(), static_cast<DWORD>(pid), static_cast<DWORD>(waitMs), startTick);
    return kExitOk;
}

struct ProcessEntry {
    DWORD pid;
    std::string exe;
};

std::vector<ProcessEntry> Processes()
{
    std::vector<ProcessEntry> entries;
    win32::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return entries;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more;
         more = Process32Next(snapshot.Get(), &entry)) {
        entries.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    return entries;
}

int CommandProcesses(const std::string&, int, char**)
{
    for (const ProcessEntry& entry : Processes()) {
        Record("process")
            .Add("pid", static_cast<unsigned long>(entry.pid))
            .Add("exe", entry.exe)
            .Print();
    }
    return kExitOk;
}

bool Terminate(DWORD pid)
{
    win32::UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process || !TerminateProcess(process.Get(), 1))
        return false;
    WaitForSingleObject(process.Get(), 5000);
    return true;
}

int CommandKill(const std::string&, int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[0], "--name") == 0) {
        for (const ProcessEntry& entry : Processes()) {
            if (lstrcmpiA(entry.exe.c_str(), argv[1]) != 0 || entry.pid == GetCurrentProcessId())
                continue;
            const bool killed = Terminate(entry.pid);
            Record(killed ? "killed" : "error")
                .Add("pid", static_cast<unsigned long>(entry.pid))
                .Add("exe", entry.exe)
                .Print();
        }
        return kExitOk;
    }
    long long pid = 0;
    if (argc != 1 || !ParseNumber(argv[0], pid))
        return kExitUsage;
    if (!Terminate(static_cast<DWORD>(pid))) {
        Record("gone").Add("pid", static_cast<long>(pid)).Print();
        return kExitOk;
    }
    Record("killed").Add("pid", static_cast<long>(pid)).Print();
    return kExitOk;
}

int CommandCursor(const std::string&, int, char**)
{
    POINT point = {};
    if (!GetCursorPos(&point)) {
        Fail("GetCursorPos");
        return kExitFailed;
    }
    Record("cursor")
        .Add("x", point.x)
        .Add("y", point.y)
        .Add("left", (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ? 1 : 0)
        .Add("right", (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0 ? 1 : 0)
        .Print();
    return kExitOk;
}

// --- Images ----------------------------------------------------------------

// The flat GDI+ API, loaded at run time so the probe starts without it.
using GdiplusStartupFn = int(WINAPI*)(ULONG_PTR*, const void*, void*);
using GdiplusShutdownFn = void(WINAPI*)(ULONG_PTR);
using GdipCreateBitmapFromFileFn = int(WINAPI*)(const WCHAR*, void**);
using GdipDisposeImageFn = int(WINAPI*)(void*);
using GdipGetImageDimensionFn = int(WINAPI*)(void*, float*, float*);
using GdipGetImagePixelFormatFn = int(WINAPI*)(void*, int*);
using GdipBitmapGetPixelFn = int(WINAPI*)(void*, int, int, DWORD*);

// GetProcAddress gives a generic function pointer; it goes through void* to
// become the typed one.
template <typename Function>
Function Proc(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct GdiplusStartupInputRecord {
    UINT32 version;
    void* debugCallback;
    BOOL suppressBackgroundThread;
    BOOL suppressExternalCodecs;
};

void ReportBitmapFile(const std::string& path)
{
    HANDLE loaded = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (loaded == nullptr) {
        Record("bitmap").Add("loaded", 0).Add("code", GetLastError()).Print();
        return;
    }
    const win32::UniqueGdiObject bitmap(loaded);
    BITMAP info = {};
    GetObjectA(bitmap.Get(), sizeof info, &info);
    const win32::UniqueMemoryDC dc = win32::CreateMemoryDC();
    const win32::ScopedSelect selection(dc.Get(), bitmap.Get());
    const COLORREF corner = GetPixel(dc.Get(), 0, 0);
    const COLORREF centre = GetPixel(dc.Get(), info.bmWidth / 2, info.bmHeight / 2);
    Record("bitmap")
        .Add("loaded", 1)
        .Add("width", info.bmWidth)
        .Add("height", info.bmHeight)
        .Add("bits", static_cast<int>(info.bmBitsPixel))
        .Add("corner", Format("0x%06lX", static_cast<unsigned long>(corner)))
        .Add("centre", Format("0x%06lX", static_cast<unsigned long>(centre)))
        .Print();
}

void ReportGdiplusFile(const std::string& path)
{
    const win32::UniqueLibrary library(LoadLibraryA("gdiplus.dll"));
    const HMODULE gdiplus = library.Get();
    if (gdiplus == nullptr) {
        Record("gdiplus").Add("loaded", 0).Add("what", "LoadLibrary").Print();
        return;
    }
    auto startup = Proc<GdiplusStartupFn>(gdiplus, "GdiplusStartup");
    auto shutdown = Proc<GdiplusShutdownFn>(gdiplus, "GdiplusShutdown");
    auto fromFile = Proc<GdipCreateBitmapFromFileFn>(gdiplus, "GdipCreateBitmapFromFile");
    auto dispose = Proc<GdipDisposeImageFn>(gdiplus, "GdipDisposeImage");
    auto dimension = Proc<GdipGetImageDimensionFn>(gdiplus, "GdipGetImageDimension");
    auto pixelFormat = Proc<GdipGetImagePixelFormatFn>(gdiplus, "GdipGetImagePixelFormat");
    auto getPixel = Proc<GdipBitmapGetPixelFn>(gdiplus, "GdipBitmapGetPixel");
    if (!startup || !shutdown || !fromFile || !dispose || !dimension || !pixelFormat || !getPixel) {
        Record("gdiplus").Add("loaded", 0).Add("what", "GetProcAddress").Print();
        return;
    }
    ULONG_PTR token = 0;
    GdiplusStartupInputRecord input = {1, nullptr, FALSE, FALSE};
    if (startup(&token, &input, nullptr) != 0) {
        Record("gdiplus").Add("loaded", 0).Add("what", "GdiplusStartup").Print();
        return;
    }
    std::wstring widePath(path.size() + 1, L'\0');
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &widePath[0],
                                               static_cast<int>(widePath.size()));
    widePath.resize(wideLength > 0 ? static_cast<size_t>(wideLength - 1) : 0);
    void* image = nullptr;
    const int status = fromFile(widePath.c_str(), &image);
    if (status != 0 || image == nullptr) {
        Record("gdiplus").Add("loaded", 0).Add("status", status).Print();
    } else {
        float width = 0, height = 0;
        int format = 0;
        dimension(image, &width, &height);
        pixelFormat(image, &format);
        DWORD corner = 0, centre = 0;
        getPixel(image, 0, 0, &corner);
        getPixel(image, static_cast<int>(width) / 2, static_cast<int>(height) / 2, &centre);
        Record("gdiplus")
            .Add("loaded", 1)
            .Add("width", static_cast<int>(width))
            .Add("height", static_cast<int>(height))
            .Add("format", Format("0x%08X", static_cast<unsigned>(format)))
            .Add("corner", Format("0x%08lX", static_cast<unsigned long>(corner)))
            .Add("centre", Format("0x%08lX", static_cast<unsigned long>(centre)))
            .Print();
        dispose(image);
    }
    shutdown(token);
}

// Each file's records follow a "file" record naming it, so that one run
// can report many files.
int CommandImage(const std::string&, int argc, char** argv)
{
    if (argc < 1)
        return kExitUsage;
    for (int i = 0; i < argc; ++i) {
        const std::string path = argv[i];
        Record("file").Add("path", path).Print();
        const size_t dot = path.find_last_of('.');
        if (dot != std::string::npos && lstrcmpiA(path.c_str() + dot, ".bmp") == 0)
            ReportBitmapFile(path);
        ReportGdiplusFile(path);
    }
    return kExitOk;
}

// --- Notification area -------------------------------------------------------

// Kablam's icon id.
constexpr UINT kDefaultTrayIconId = 718;

bool ParseTrayIcon(int argc, char** argv, HWND& window, UINT& id)
{
    long long value = kDefaultTrayIconId;
    if (argc < 1 || argc > 2 || !ParseWindow(argv[0], window) ||
        (argc == 2 && !ParseNumber(argv[1], value))) {
        return false;
    }
    id = static_cast<UINT>(value);
    return true;
}

NOTIFYICONDATAA TrayIconRecord(HWND window, UINT id)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    return data;
}

// The shell answers a modify that changes nothing with success only for an
// icon it has: that is the question "is it there?" without side effects.
bool TrayIconPresent(HWND window, UINT id)
{
    NOTIFYICONDATAA data = TrayIconRecord(window, id);
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

int CommandTray(const std::string&, int argc, char** argv)
{
    HWND window = nullptr;
    UINT id = 0;
    if (!ParseTrayIcon(argc, argv, window, id))
        return kExitUsage;
    Record("tray")
        .Add("hwnd", HandleText(window))
        .Add("id", static_cast<unsigned long>(id))
        .Add("present", TrayIconPresent(window, id) ? 1 : 0)
        .Print();
    return kExitOk;
}

// The shell keeps icons by window and id, whichever process asks: the probe
// removes Kablam's icon as a shell that restarts would lose it.
int CommandTrayDelete(const std::string&, int argc, char** argv)
{
    HWND window = nullptr;
    UINT id = 0;
    if (!ParseTrayIcon(argc, argv, window, id))
        return kExitUsage;
    NOTIFYICONDATAA data = TrayIconRecord(window, id);
    const bool deleted = Shell_NotifyIconA(NIM_DELETE, &data) != FALSE;
    Record("tray-deleted")
        .Add("hwnd", HandleText(window))
        .Add("id", static_cast<unsigned long>(id))
        .Add("deleted", deleted ? 1 : 0)
        .Add("present", TrayIconPresent(window, id) ? 1 : 0)
        .Print();
    return deleted ? kExitOk : kExitFailed;
}

// What a starting shell broadcasts to every top-level window, sent to one.
int CommandTaskbarCreated(const std::string&, int argc, char** argv)
{
    HWND window = nullptr;
    if (argc != 1 || !ParseWindow(argv[0], window))
        return kExitUsage;
    const UINT message = RegisterWindowMessageA("TaskbarCreated");
    if (message == 0 || !PostMessageA(window, message, 0, 0)) {
        Fail("PostMessage");
        return kExitFailed;
    }
    Record("posted")
        .Add("hwnd", HandleText(window))
        .Add("message", static_cast<unsigned long>(message))
        .Print();
    return kExitOk;
}

// --- Popup menus -------------------------------------------------------------

std::string ProbeFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length < MAX_PATH ? length : 0);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::string ItemPath(const menu_reader::Item& item)
{
    std::string path;
    for (int level = 0; level < item.depth && level < menu_reader::kMaxDepth; ++level) {
        if (level > 0)
            path += '.';
        path += std::to_string(item.path[level]);
    }
    return path;
}

// Reads the menu inside its owner (see MenuReader.h): a hook on the menu
// window's thread copies the items into a mapping named after this process.
int CommandMenu(const std::string&, int argc, char** argv)
{
    HWND window = nullptr;
    if (argc != 1 || !ParseWindow(argv[0], window))
        return kExitUsage;
    DWORD_PTR menu = 0;
    if (!SendMessageTimeoutA(window, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &menu) ||
        menu == 0) {
        Fail("MN_GETHMENU");
        return kExitFailed;
    }
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);

    const std::string mappingName =
        menu_reader::kMappingPrefix + std::to_string(GetCurrentProcessId());
    win32::UniqueKernelHandle mapping(
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                           sizeof(menu_reader::Result), mappingName.c_str()));
    if (!mapping) {
        Fail("CreateFileMapping");
        return kExitFailed;
    }
    const win32::UniqueMappedView view(
        MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(menu_reader::Result)));
    auto* result = static_cast<menu_reader::Result*>(view.Get());
    if (result == nullptr) {
        Fail("MapViewOfFile");
        return kExitFailed;
    }

    const win32::UniqueLibrary library(
        LoadLibraryA((ProbeFolder() + menu_reader::kDllName).c_str()));
    const auto hookProc =
        library.Get() != nullptr ? Proc<HOOKPROC>(library.Get(), menu_reader::kHookName) : nullptr;
    if (hookProc == nullptr) {
        Fail("LoadLibrary");
        return kExitFailed;
    }
    {
        const win32::UniqueHook hook(
            SetWindowsHookExA(WH_CALLWNDPROC, hookProc, library.Get(), thread));
        if (hook.Get() == nullptr) {
            Fail("SetWindowsHookEx");
            return kExitFailed;
        }
        // Sent, not posted: the hook has run when the call returns.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, RegisterWindowMessageA(menu_reader::kMessageName), menu,
                            static_cast<LPARAM>(GetCurrentProcessId()), SMTO_ABORTIFHUNG, 5000,
                            &ignored);
    }
    if (InterlockedCompareExchange(&result->done, 0, 0) == 0) {
        Record("error").Add("what", "menu hook did not run").Print();
        return kExitFailed;
    }
    const int count = result->count < 0 ? 0 : std::min<int>(result->count, menu_reader::kMaxItems);
    for (int i = 0; i < count; ++i) {
        const menu_reader::Item& item = result->items[i];
        const char* end = std::find(item.caption, item.caption + sizeof item.caption, '\0');
        const std::string caption(item.caption, end);
        Record("item")
            .Add("path", ItemPath(item))
            .Add("level", item.depth)
            .Add("caption", caption)
            .Add("separator", (item.type & MFT_SEPARATOR) != 0 ? 1 : 0)
            .Add("radio", (item.type & MFT_RADIOCHECK) != 0 ? 1 : 0)
            .Add("checked", (item.state & MFS_CHECKED) != 0 ? 1 : 0)
            .Add("grayed", (item.state & MFS_GRAYED) != 0 ? 1 : 0)
            .Add("submenu", item.hasSubmenu)
            .Add("type", Format("0x%08X", item.type))
            .Add("state", Format("0x%08X", item.state))
            .Print();
    }
    Record("menu")
        .Add("hwnd", HandleText(window))
        .Add("hmenu", HandleText(reinterpret_cast<void*>(menu)))
        .Add("items", count)
        .Add("complete", static_cast<int>(result->complete))
        .Print();
    return result->complete ? kExitOk : kExitFailed;
}

// --- Entry -----------------------------------------------------------------

// --- Watching windows come and go ------------------------------------------

// The visible windows of one class and process, with their rectangles.
std::map<HWND, RECT> VisibleWindows(DWORD pid, const std::string& className)
{
    std::map<HWND, RECT> visible;
    for (HWND window : TopLevelWindows()) {
        if (WindowProcess(window) != pid || !IsWindowVisible(window) ||
            WindowClass(window) != className)
            continue;
        RECT rect = {};
        GetWindowRect(window, &rect);
        visible[window] = rect;
    }
    return visible;
}

// Prints `watching` once it looks, then `shown hwnd rect ms` when a window
// becomes visible and `gone hwnd ms` when it is hidden or destroyed (ms
// counts from `watching`), and `done ms` at the end.
int CommandWatch(const std::string&, int argc, char** argv)
{
    long long pid = 0, durationMs = 0;
    if (argc != 3 || !ParseNumber(argv[0], pid) || !ParseNumber(argv[2], durationMs) ||
        durationMs <= 0) {
        return kExitUsage;
    }
    const std::string className = argv[1];
    win32::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
    if (!process) {
        Fail("OpenProcess");
        return kExitFailed;
    }

    // Finer sleeps: a window that lives for a few timer ticks is still seen.
    timeBeginPeriod(1);
    const DWORD start = GetTickCount();
    Record("watching").Add("ms", 0).Print();
    std::map<HWND, RECT> before;
    DWORD now = start;
    while (now - start < static_cast<DWORD>(durationMs) &&
           WaitForSingleObject(process.Get(), 0) != WAIT_OBJECT_0) {
        const std::map<HWND, RECT> visible = VisibleWindows(static_cast<DWORD>(pid), className);
        now = GetTickCount();
        for (const auto& [window, rect] : visible) {
            if (before.count(window) == 0) {
                Record("shown")
                    .Add("hwnd", HandleText(window))
                    .Add("ms", static_cast<unsigned long>(now - start))
                    .Add("rect", RectText(rect))
                    .Print();
            }
        }
        for (const auto& [window, rect] : before) {
            if (visible.count(window) == 0)
                Record("gone")
                    .Add("hwnd", HandleText(window))
                    .Add("ms", static_cast<unsigned long>(now - start))
                    .Print();
        }
        before = visible;
        Sleep(1);
    }
    timeEndPeriod(1);
    Record("done").Add("ms", static_cast<unsigned long>(now - start)).Print();
    return kExitOk;
}

// The system code pages this probe runs under (those of every program
// started from the same environment).
int CommandCodePage(const std::string&, int, char**)
{
    Record("codepage")
        .Add("acp", static_cast<unsigned long>(GetACP()))
        .Add("oemcp", static_cast<unsigned long>(GetOEMCP()))
        .Print();
    return kExitOk;
}

// The commands. Most look at or act in the named desktop, which the probe
// enters first; the rest name it themselves or have no need of it.
struct Command {
    const char* name;
    bool needsDesktop;
    int (*run)(const std::string& desktop, int argc, char** argv);
};

constexpr Command kCommands[] = {
    {"hold", false, CommandHold},
    {"release", false, CommandRelease},
    {"start", false, CommandStart},
    {"wait", false, CommandWait},
    {"kill", false, CommandKill},
    {"processes", false, CommandProcesses},
    {"image", false, CommandImage},
    {"codepage", false, CommandCodePage},
    {"desktop", true, CommandDesktop},
    {"windows", true, CommandWindows},
    {"boxes", true, CommandBoxes},
    {"press", true, CommandPress},
    {"post", true, CommandPost},
    {"cursor", true, CommandCursor},
    {"tray", true, CommandTray},
    {"tray-delete", true, CommandTrayDelete},
    {"taskbar-created", true, CommandTaskbarCreated},
    {"menu", true, CommandMenu},
    {"watch", true, CommandWatch},
};

int Usage()
{
    std::fputs("usage: kablam_probe [--desktop NAME] COMMAND [ARGS...]\ncommands:", stderr);
    for (const Command& command : kCommands)
        std::fprintf(stderr, " %s", command.name);
    std::fputs("\n", stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string desktop;
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--desktop") == 0) {
        desktop = argv[2];
        next = 3;
    }
    if (next >= argc)
        return Usage();
    const std::string command = argv[next];
    const int restCount = argc - next - 1;
    char** rest = argv + next + 1;

    for (const Command& entry : kCommands) {
        if (command != entry.name)
            continue;
        if (entry.needsDesktop && !EnterDesktop(desktop))
            return kExitFailed;
        return entry.run(desktop, restCount, rest);
    }
    return Usage();
}
