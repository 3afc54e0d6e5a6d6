// The program keeps paths and names as 8-bit text in the system code page;
// the wide-character functions of the system and the sound library take
// UTF-16. These convert whole strings, whatever their length.
#pragma once

#include <string>

// 8-bit text in the system code page as UTF-16.
std::wstring WidenSystemText(const std::string& text);

// UTF-16 text as 8-bit text in the system code page.
std::string NarrowToSystemText(const std::wstring& text);
