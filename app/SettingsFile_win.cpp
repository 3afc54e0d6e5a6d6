#include "app/SettingsFile_win.h"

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

std::string Narrow(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(length - 1));
    return narrow;
}

} // namespace

int SettingsFile::ReadInt(const char* key, int defaultValue) const
{
    // The empty text and text that is not a number give the default.
    return ParseNumberOr(ReadStr(key, std::string()), defaultValue);
}

std::string SettingsFile::ReadStr(const char* key, const std::string& defaultValue) const
{
    std::vector<wchar_t> buffer(kValueChars);
    GetPrivateProfileStringW(kSection, Widen(key).c_str(), Widen(defaultValue).c_str(),
                             buffer.data(), kValueChars, Widen(path_).c_str());
    return Narrow(buffer.data());
}

bool SettingsFile::WriteInt(const char* key, int value, DWORD* lastError) const
{
    return WriteStr(key, std::to_string(value), lastError);
}

bool SettingsFile::WriteStr(const char* key, const std::string& value, DWORD* lastError) const
{
    if (WritePrivateProfileStringW(kSection, Widen(key).c_str(), Widen(value).c_str(),
                                   Widen(path_).c_str()))
        return true;
    if (lastError)
        *lastError = GetLastError();
    return false;
}
