// The main window's access to the settings file beside the program.
#include "app/KablamWindow_win.h"

#include "app/ProgramPaths.h"
#include "app/SettingsFile_win.h"
#include "win32/WideText_win.h"

namespace {

SettingsFile SettingsBeside(const std::string& programPath)
{
    return SettingsFile(ProgramPaths::ReplaceExtension(programPath, ".ini"));
}

// A write the system refused: say so plainly. The command that wrote has
// already taken effect and stays. The path may hold any character, so the
// box is a wide one.
void ReportFailedWrite(HWND owner, const std::string& path, const char* key, DWORD error)
{
    wchar_t* reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    std::wstring text = L"Kablam could not save the setting \"";
    text += win32::WideFromUtf8(key);
    text += L"\" to\n";
    text += win32::WideFromUtf8(path);
    text += L"\n\n";
    text += reason ? reason : L"The file could not be written.\n";
    if (reason)
        LocalFree(reason);
    text += L"\nThe change applies until Kablam ends.";
    MessageBoxW(owner, text.c_str(), L"Kablam", MB_OK | MB_ICONERROR);
}

}  // namespace

int TKablamWindow::ReadSettingInt(const char* key, int defaultValue)
{
    return SettingsBeside(programPath_).ReadInt(key, defaultValue);
}

std::string TKablamWindow::ReadSettingStr(const char* key, const std::string& defaultValue)
{
    return SettingsBeside(programPath_).ReadStr(key, defaultValue);
}

void TKablamWindow::WriteSettingInt(const char* key, int value)
{
    WriteSettingStr(key, std::to_string(value));
}

void TKablamWindow::WriteSettingStr(const char* key, const std::string& value)
{
    const SettingsFile settings = SettingsBeside(programPath_);
    DWORD error = 0;
    if (!settings.WriteStr(key, value, &error))
        ReportFailedWrite(Handle(), settings.Path(), key, error);
}
