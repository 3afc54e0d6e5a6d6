// The number syntax shared by skin files and the user settings file:
// optional leading spaces, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow,
// and the value must fit a signed 32-bit integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value of text, or nothing when text is not a number.
//
// - Only the space character counts as a leading space; a tab is not
//   skipped, and nothing at all is skipped after the digits.
// - The sign comes before the prefix: "-$10" is -16, "$-10" is no number.
// - Hexadecimal digits give a magnitude exactly as decimal digits do, so
//   "$7FFFFFFF" is the largest value, "-$80000000" the least, and
//   "$FFFFFFFF" does not fit (it is not read as the bit pattern of -1).
std::optional<int32_t> ParseNumber(std::string_view text);

// The value of text, or fallback when text is not a number (the empty text
// included).
int32_t ParseNumberOr(std::string_view text, int32_t fallback);
