/*
 * Converts between UTF-8 and UTF-16 in the generalised form the header describes: surrogate code
 * points survive a round trip as three-byte sequences, and malformed input becomes one U+FFFD per
 * rejected byte. ToUtf16 decodes one sequence at a time, checking the lead byte, the length, each
 * continuation byte, overlong forms and the U+10FFFF limit. FromUtf16 joins a high surrogate with
 * a following low one, and encodes every other unit on its own.
 */
#include "skins/Utf8Text.h"

#include <cstdint>

namespace utf8 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendCodePoint(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // For example, U+00E9 gives C3 A9.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Lone surrogates also take this branch; for example, D800 gives ED A0 80.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Callers pass at most 0x10FFFF, so four bytes always suffice.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, uint32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // For example, U+1F600 minus 0x10000 is 0xF600, which gives D83D DE00.
    codePoint -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (codePoint >> 10));
    out += static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
}

}  // namespace

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    // Each input byte yields at most one UTF-16 unit, since a four-byte sequence yields two.
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = 0;
        uint32_t codePoint = 0;
        uint32_t least = 0;  // the smallest code point that needs this length
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++at;
            continue;
        }
        // C0, C1 and F5..FF fall through with length 0 and become U+FFFD, as do stray continuation
        // bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            least = 0x10000;
        }
        // A sequence cut off by the end of the text is rejected; only its lead is replaced, and
        // the bytes after it are examined one at a time.
        bool valid = length != 0 && at + length <= text.size();
        for (size_t i = 1; valid && i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + i]);
            valid = IsContinuation(byte);
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        // least rejects overlong forms; for example, E0 80 80 decodes to 0, which is below 0x800.
        // F4 90 80 80 decodes above 0x10FFFF.
        if (!valid || codePoint < least || codePoint > 0x10FFFF) {
            out += kReplacement;
            ++at;
            continue;
        }
        // An encoded surrogate stands for that one unit (see the header), so
        // a name with a lone surrogate comes back as it was.
        AppendUtf16(out, codePoint);
        at += length;
    }
    return out;
}

std::string FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const uint32_t unit = text[at];
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            const uint32_t low = text[at + 1];
            // For example, D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++at;
            continue;
        }
        AppendCodePoint(out, unit);  // a lone surrogate keeps its own three bytes
    }
    return out;
}

}  // namespace utf8
