// The settings file beside the program: section "DATA", opened for each
// single read or write through the system's profile functions.
#include "app/KablamWindow_win.h"

#include "app/ProgramPaths.h"
#include "skins/NumberSyntax.h"

#include <vector>

namespace {

constexpr wchar_t kSection[] = L"DATA";
constexpr DWORD kValueChars = 2048;

std::wstring Widen(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(length - 1));
    return narrow;
}

// A write the system refused: say so plainly. The command that wrote has
// already taken effect and stays.
void ReportFailedWrite(HWND owner, const std::string& path, const char* key, DWORD error)
{
    char* reason = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<char*>(&reason), 0, nullptr);
    std::string text = "Kablam could not save the setting \"";
    text += key;
    text += "\" to\n";
    text += path;
    text += "\n\n";
    text += reason ? reason : "The file could not be written.";
    if (reason)
        LocalFree(reason);
    text += "\nThe change applies until Kablam ends.";
    MessageBoxA(owner, text.c_str(), "Kablam", MB_OK | MB_ICONERROR);
}

} // namespace

int TKablamWindow::ReadSettingInt(const char* key, int defaultValue)
{
    // The empty text and text that is not a number give the default.
    return ParseNumberOr(ReadSettingStr(key, std::string()), defaultValue);
}

std::string TKablamWindow::ReadSettingStr(const char* key, const std::string& defaultValue)
{
    const std::wstring path = Widen(ProgramPaths::ReplaceExtension(programPath_, ".ini"));
    std::vector<wchar_t> buffer(kValueChars);
    GetPrivateProfileStringW(kSection, Widen(key).c_str(), Widen(defaultValue).c_str(),
                             buffer.data(), kValueChars, path.c_str());
    return Narrow(buffer.data());
}

void TKablamWindow::WriteSettingInt(const char* key, int value)
{
    WriteSettingStr(key, std::to_string(value));
}

void TKablamWindow::WriteSettingStr(const char* key, const std::string& value)
{
    const std::string path = ProgramPaths::ReplaceExtension(programPath_, ".ini");
    if (!WritePrivateProfileStringW(kSection, Widen(key).c_str(), Widen(value).c_str(),
                                    Widen(path).c_str()))
        ReportFailedWrite(Handle(), path, key, GetLastError());
}
