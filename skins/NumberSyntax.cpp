#include "skins/NumberSyntax.h"

namespace {

// 0..15 for a hexadecimal digit of either case, else -1.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int32_t> ParseNumber(std::string_view text)
{
    size_t at = 0;
    const size_t end = text.size();
    while (at < end && text[at] == ' ')
        ++at;

    bool negative = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    int base = 10;
    if (at < end && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
        base = 16;
        at += 1;
    } else if (end - at >= 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at == end)
        return std::nullopt;  // a sign or a prefix without digits

    // The magnitude is checked after every digit, so a long run of digits
    // cannot overflow; leading zeros are harmless.
    const uint64_t limit = negative ? UINT64_C(2147483648) : UINT64_C(2147483647);
    uint64_t magnitude = 0;
    for (; at < end; ++at) {
        const int digit = DigitValue(text[at]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    const int64_t value =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

int32_t ParseNumberOr(std::string_view text, int32_t fallback)
{
    return ParseNumber(text).value_or(fallback);
}
