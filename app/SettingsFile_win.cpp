#include "app/SettingsFile_win.h"

#include "app/SystemText_win.h"
#include "skins/NumberSyntax.h"

#include <vector>

namespace {

constexpr wchar_t kSection[] = L"DATA";
constexpr DWORD kValueChars = 2048;

}  // namespace

int SettingsFile::ReadInt(const char* key, int defaultValue) const
{
    // The empty text and text that is not a number give the default.
    return ParseNumberOr(ReadStr(key, std::string()), defaultValue);
}

std::string SettingsFile::ReadStr(const char* key, const std::string& defaultValue) const
{
    std::vector<wchar_t> buffer(kValueChars);
    GetPrivateProfileStringW(kSection, WidenSystemText(key).c_str(),
                             WidenSystemText(defaultValue).c_str(), buffer.data(), kValueChars,
                             WidenSystemText(path_).c_str());
    return NarrowToSystemText(buffer.data());
}

bool SettingsFile::WriteInt(const char* key, int value, DWORD* lastError) const
{
    return WriteStr(key, std::to_string(value), lastError);
}

bool SettingsFile::WriteStr(const char* key, const std::string& value, DWORD* lastError) const
{
    if (WritePrivateProfileStringW(kSection, WidenSystemText(key).c_str(),
                                   WidenSystemText(value).c_str(), WidenSystemText(path_).c_str()))
        return true;
    if (lastError)
        *lastError = GetLastError();
    return false;
}
