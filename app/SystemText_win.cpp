/*
 * Converts whole strings between 8-bit system code page text and UTF-16 in two passes: one call
 * asks for the result's length, a second converts into a buffer of exactly that size. Empty input,
 * input too long for an int, or failed conversion gives an empty string.
 */
#include "app/SystemText_win.h"

#include <windows.h>

#include <climits>

std::wstring WidenSystemText(const std::string& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::wstring();
    const int size = static_cast<int>(text.size());
    // An explicit length instead of -1 counts no terminating null, so the result holds only the
    // characters.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], length);
    return wide;
}

std::string NarrowToSystemText(const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::string();
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, &narrow[0], length, nullptr, nullptr);
    return narrow;
}
