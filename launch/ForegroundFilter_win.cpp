#include "launch/ForegroundFilter_win.h"

#include "launch/ExcludeList.h"
#include "win32/Handles_win.h"
#include "win32/WideText_win.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// Folds letter case the way the system compares file names, for every
// letter, not only A-Z.
std::wstring FoldCase(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The full path of the program that owns the window; empty when the
// system does not say (a process of another user, or one just ended).
std::wstring ProgramOfWindow(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == 0)
        return {};
    win32::UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process.Get(), 0, path.data(), &length)) {
            path.resize(length);
            return path;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace

void ForegroundFilter::SetExcludedPrograms(const std::string& listText)
{
    programs_.clear();
    for (const std::string& name : ParseExcludeList(listText))
        programs_.push_back(FoldCase(win32::WideFromUtf8(name)));  // settings text is UTF-8
}

bool ForegroundFilter::Quiet() const
{
    QUERY_USER_NOTIFICATION_STATE state{};
    if (SUCCEEDED(SHQueryUserNotificationState(&state)) &&
        IsQuietNotificationState(static_cast<int32_t>(state)))
        return true;
    return ExcludedProgramInForeground();
}

bool ForegroundFilter::ExcludedProgramInForeground() const
{
    if (programs_.empty())
        return false;
    HWND foreground = GetForegroundWindow();
    if (!foreground)
        return false;
    const std::wstring path = ProgramOfWindow(foreground);
    return !path.empty() && IsExcludedProgram(programs_, FoldCase(path));
}
