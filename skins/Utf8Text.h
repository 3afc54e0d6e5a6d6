// File and folder names inside the program are UTF-8 text; the system's
// wide-character functions take UTF-16. These convert between the two
// whole, whatever the length.
//
// A Windows name is any sequence of 16-bit units, so a name may hold a lone
// surrogate. Such a unit is written as the three bytes it would have if it
// were a code point of its own (the generalised UTF-8 that WTF-8 names), so
// every name that comes from the system converts back to exactly itself.
// Bytes that form no sequence at all (a stray continuation byte, a cut-off
// sequence, an overlong form, a value above U+10FFFF) become U+FFFD, one per
// byte.
#pragma once

#include <string>
#include <string_view>

namespace utf8 {

std::u16string ToUtf16(std::string_view text);

std::string FromUtf16(std::u16string_view text);

}  // namespace utf8
