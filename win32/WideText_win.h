// Where names and paths meet the system. Inside the program a path is UTF-8
// text; the wide-character ("W") functions take UTF-16; text read from a
// file (config.ini) is 8-bit text in the system code page, as the profile
// functions have always read it. Header only: the skin host and the main
// window both use it.
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

#include "skins/Utf8Text.h"

namespace win32 {

inline std::wstring WideFromUtf8(std::string_view text)
{
    const std::u16string wide = utf8::ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Utf8FromWide(std::wstring_view text)
{
    return utf8::FromUtf16(std::u16string(text.begin(), text.end()));
}

// 8-bit text in the system code page as UTF-16.
inline std::wstring WideFromSystemText(std::string_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], length);
    return wide;
}

// 8-bit text in the system code page as UTF-8.
inline std::string Utf8FromSystemText(std::string_view text)
{
    return Utf8FromWide(WideFromSystemText(text));
}

}  // namespace win32
