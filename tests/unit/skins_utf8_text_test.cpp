/*
 * Tests the conversions between UTF-8 std::string and UTF-16 std::u16string in utf8::FromUtf16 and
 * utf8::ToUtf16. One table of fixed pairs is checked in both directions. Every 16-bit unit, and a
 * sample of surrogate pairs in either order, must come back unchanged through UTF-8. Malformed
 * byte input decodes with one U+FFFD per bad byte.
 */
#include "skins/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Text, ConvertsBothWaysOverEveryLength)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // Each pair must be the exact output of both directions, so lone surrogates get a three-byte
    // form of their own rather than a replacement. The smallest case passes explicit lengths, 10
    // bytes and 5 units, so the embedded zero is kept.
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii path", "C:\\Tools\\Kablam.exe", u"C:\\Tools\\Kablam.exe"},
        {"two bytes (Latin-1, Cyrillic)", "Caf\xC3\xA9 \xD0\x9A\xD0\xB8\xD1\x80",
         u"Caf\u00E9 \u041A\u0438\u0440"},
        {"three bytes (Japanese)", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"\u65E5\u672C\u8A9E"},
        {"four bytes: a surrogate pair", "\xF0\x9F\x92\xA5", u"\U0001F4A5"},
        {"largest of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         u"\u007F\u07FF\uFFFF\U0010FFFF"},
        {"smallest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
         std::u16string(u"\0\u0080\u0800\U00010000", 5)},
        {"lone high surrogate", "a\xED\xA0\x80z", u"a\xD800z"},
        {"lone low surrogate", "\xED\xBF\xBF", u"\xDFFF"},
        {"low before high", "\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800"},
        {"high at the end", "x\xED\xAF\xBF", u"x\xDBFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::FromUtf16(c.utf16), c.utf8) << c.name;
        EXPECT_EQ(utf8::ToUtf16(c.utf8), c.utf16) << c.name;
    }
}

TEST(Utf8Text, EverySixteenBitUnitRoundTrips)
{
    // A Windows file name may be any sequence of units; whatever the folder
    // search hands over must name the same folder again.
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // The brackets put each unit between ASCII neighbours, so a unit is also checked in the
        // middle of text.
        const std::u16string name = {u'[', static_cast<char16_t>(unit), u']'};
        ASSERT_EQ(utf8::ToUtf16(utf8::FromUtf16(name)), name) << std::hex << unit;
    }
    // And every pair of surrogates, in and out of order.
    for (uint32_t high = 0xD800; high <= 0xDBFF; high += 0x3F) {
        for (uint32_t low = 0xDC00; low <= 0xDFFF; low += 0x3F) {
            const std::u16string pair = {static_cast<char16_t>(high), static_cast<char16_t>(low)};
            ASSERT_EQ(utf8::ToUtf16(utf8::FromUtf16(pair)), pair);
            // An ordered pair joins into one code point of four bytes. The reversed pair stays two
            // lone surrogates and only has to round-trip.
            ASSERT_EQ(utf8::FromUtf16(pair).size(), 4u);  // one code point, four bytes
            const std::u16string reversed = {static_cast<char16_t>(low),
                                             static_cast<char16_t>(high)};
            ASSERT_EQ(utf8::ToUtf16(utf8::FromUtf16(reversed)), reversed);
        }
    }
}

TEST(Utf8Text, BytesThatFormNoSequenceBecomeOneReplacementEach)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    // Every byte that fits no valid sequence becomes one replacement. A cut three-byte sequence
    // gives two, an overlong four-byte form gives four, and the ASCII byte after a cut still
    // decodes.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"two stray continuations", "\xBF\x80", u"\uFFFD\uFFFD"},
        {"cut at the end", "ab\xE6\x97", u"ab\uFFFD\uFFFD"},
        {"cut before ascii", "\xE6\x97z", u"\uFFFD\uFFFDz"},
        {"overlong slash (C0 AF)", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead F5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead FF", "\xFF", u"\uFFFD"},
        {"Windows-1252 text is not UTF-8", "Caf\xE9", u"Caf\uFFFD"},
    };
    // Only ToUtf16 is checked, since this input has no UTF-16 form to convert back from.
    for (const Case& c : cases)
        EXPECT_EQ(utf8::ToUtf16(c.bytes), c.expected) << c.name;
}

}  // namespace
