/*
 * Checks IniDocument lookups against a table of cases. Each case gives the file bytes, a section
 * and key to look up, and the expected result, where no value means the key must be absent. The
 * test parses the bytes with FromFileBytes, so encoding marks are handled, and compares Find's
 * answer. The tables cover line and header rules, value quoting and length limits, and text
 * encodings. Separate tests cover ReadString's fallback, a caller-supplied narrowing function,
 * listing names, and thousands of keys in one section.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "skins/IniDocument.h"

namespace {

// An empty optional in value means Find must report the key as absent, which differs from a key
// present with an empty value.
struct LookupCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// Prints only the case name, so a failure names the case instead of dumping file bytes.
std::ostream& operator<<(std::ostream& out, const LookupCase& c)
{
    return out << c.name;
}

class IniLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, AnswersAsTheSystemReaderDoes)
{
    const LookupCase& c = GetParam();
    const IniDocument ini = IniDocument::FromFileBytes(c.file);
    EXPECT_EQ(ini.Find(c.section, c.key), c.value);
}

// Longer than the 2047 characters a value is cut to, so the cut shows.
const std::string kLong(3000, 'a');

// A literal that holds NUL bytes, whole.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // N - 1 drops just the literal's final terminator; building the string from the pointer alone
    // would stop at the first embedded NUL. For example, Bytes("A\0x") has three bytes.
    return std::string(text, N - 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, IniLookupTest, testing::Values(
    LookupCase{"CrLf", "[DATA]\r\nName=Bomb\r\n", "DATA", "Name", "Bomb"},
    LookupCase{"LfOnly", "[DATA]\nA=1\nName=Bomb", "DATA", "Name", "Bomb"},
    LookupCase{"CrOnly", "[DATA]\rA=1\rName=Bomb\r", "DATA", "Name", "Bomb"},
    LookupCase{"BlankLines", "\n\n[DATA]\n\n\r\n  \nName=Bomb\n", "DATA", "Name", "Bomb"},
    LookupCase{"SectionCase", "[data]\nName=Bomb", "DATA", "Name", "Bomb"},
    LookupCase{"KeyCase", "[DATA]\nNAME=Bomb", "DATA", "name", "Bomb"},
    LookupCase{"BlanksAround", "  [ DATA ]  \n \t Name \t=\t Bomb \x0B\x0C\x1A\n", "DATA", "Name", "Bomb"},
    LookupCase{"QueryTrimmed", "[DATA]\nName=Bomb", "  DATA ", " Name\t", "Bomb"},
    LookupCase{"InnerBlanksKept", "[DATA]\nWav File = a  b ", "DATA", "Wav File", "a  b"},
    LookupCase{"NoBreakSpaceIsText", "[DATA]\nName=\xA0" "Bomb", "DATA", "Name", "\xA0" "Bomb"},
    LookupCase{"EmptyValue", "[DATA]\nNum=\n", "DATA", "Num", ""},
    LookupCase{"ValueWithEquals", "[DATA]\nK = a = b", "DATA", "K", "a = b"},
    LookupCase{"NoEqualsIsNoValue", "[DATA]\nNum\n", "DATA", "Num", std::nullopt},
    LookupCase{"FirstKeyWinsEvenWithoutValue", "[DATA]\nNum\nNum=5\n", "DATA", "Num", std::nullopt},
    LookupCase{"FirstKeyWins", "[DATA]\nNum=1\nnum=2\n", "DATA", "Num", "1"},
    LookupCase{"FirstSectionOnly", "[DATA]\nA=1\n[data]\nB=2\n", "DATA", "B", std::nullopt},
    LookupCase{"FirstSectionWins", "[DATA]\nA=1\n[data]\nA=2\n", "DATA", "A", "1"},
    LookupCase{"EmptyHeaderLosesToTheUnnamedSection", "X=1\n[]\nX=2\nY=3\n", "", "X", "1"},
    LookupCase{"EmptyHeaderKeysAreNeverSearched", "X=1\n[ ]\nY=3\n", "", "Y", std::nullopt},
    LookupCase{"FirstKeyWinsAcrossOtherKeys", "[DATA]\nA=1\nB=2\na=3\nB=4\n", "DATA", "b", "2"},
    LookupCase{"MissingSection", "[DATA]\nA=1\n", "IMAGE_DOWN", "A", std::nullopt},
    LookupCase{"MissingKey", "[DATA]\nA=1\n", "DATA", "B", std::nullopt},
    LookupCase{"EmptyFile", "", "DATA", "A", std::nullopt},
    LookupCase{"CommentIsAKeyOfItsOwn", "[DATA]\n;Name=x\n", "DATA", "Name", std::nullopt},
    LookupCase{"CommentNameFound", "[DATA]\n;Name=x\n", "DATA", ";Name", "x"},
    LookupCase{"KeysBeforeAnySection", "A=1\n[DATA]\n", "", "A", "1"},
    LookupCase{"UnclosedHeaderIsAKey", "[DATA]\n[IMAGE\nA=1\n", "DATA", "A", "1"},
    LookupCase{"UnclosedHeaderWithEquals", "[DATA]\n[IMAGE=5\n", "DATA", "[IMAGE", "5"},
    LookupCase{"HeaderToLastBracket", "[a]b]\nA=1\n", "a]b", "A", "1"},
    LookupCase{"TextAfterHeaderIgnored", "[DATA] ; note\nA=1\n", "DATA", "A", "1"},
    LookupCase{"NulEndsValue", Bytes("[DATA]\nA=ab\0cd\n"), "DATA", "A", "ab"},
    LookupCase{"NulEndsName", Bytes("[DATA]\nA\0x=1\n"), "DATA", "A", "1"},
    LookupCase{"NulEndsSectionName", Bytes("[DA\0x]\nA=1\n"), "DA", "A", "1"}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, IniLookupTest, testing::Values(
    LookupCase{"DoubleQuotes", "[S]\nK=\"a, b \"", "S", "K", "a, b "},
    LookupCase{"SingleQuotes", "[S]\nK='a'", "S", "K", "a"},
    LookupCase{"MismatchedQuotes", "[S]\nK=\"a'", "S", "K", "\"a'"},
    LookupCase{"LoneQuote", "[S]\nK=\"", "S", "K", "\""},
    LookupCase{"EmptyQuotes", "[S]\nK=\"\"", "S", "K", ""},
    LookupCase{"OnePairOnly", "[S]\nK=\"\"a\"\"", "S", "K", "\"a\""},
    LookupCase{"QuoteInsideOnly", "[S]\nK=a\"b\"", "S", "K", "a\"b\""},
    LookupCase{"CutTo2047", "[S]\nK=" + kLong, "S", "K", std::string(2047, 'a')},
    LookupCase{"Quoted2046", "[S]\nK=\"" + std::string(2046, 'a') + "\"", "S", "K", std::string(2046, 'a')},
    // The reader drops the closing quote by shortening its copy; when the
    // copy was already cut, that takes a character of the value.
    LookupCase{"Quoted2047", "[S]\nK=\"" + std::string(2047, 'a') + "\"", "S", "K", std::string(2046, 'a')},
    LookupCase{"Quoted2048", "[S]\nK=\"" + std::string(2048, 'a') + "\"", "S", "K", std::string(2047, 'a')}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, IniLookupTest, testing::Values(
    LookupCase{"Utf8Mark", "\xEF\xBB\xBF[DATA]\nName=caf\xC3\xA9\n", "DATA", "Name", "caf\xE9"},
    LookupCase{"Utf8BadByte", "\xEF\xBB\xBF[DATA]\nName=a\xFFz\n", "DATA", "Name", "a?z"},
    LookupCase{"Utf8OutsideLatin1", "\xEF\xBB\xBF[DATA]\nName=\xE7\x88\x86\n", "DATA", "Name", "?"},
    LookupCase{"Utf16Le", Bytes("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xE9\0"), "S", "K", "\xE9"},
    LookupCase{"Utf16Be", Bytes("\xFE\xFF\0[\0S\0]\0\n\0K\0=\0\xE9"), "S", "K", "\xE9"},
    LookupCase{"Utf16SurrogatePair", Bytes("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x3D\xD8\x00\xDE"), "S", "K", "?"},
    LookupCase{"Utf16OddByteDropped", Bytes("\xFF\xFE[\0S\0]\0\n\0K\0=\0x\0y"), "S", "K", "x"},
    LookupCase{"AnsiHighBytes", "[DATA]\nName=\x81\xE9\xFF\n", "DATA", "Name", "\x81\xE9\xFF"}));
// clang-format on

TEST(IniDocument, ReadStringGivesTheFallbackOnlyWhenTheKeyIsMissing)
{
    // The constructor takes text that is already narrowed, unlike FromFileBytes, which looks for
    // an encoding mark.
    const IniDocument ini("[FRAME_DOWN]\nRange0=\nRange1=50,190,30\nRange2\n");
    // The key is present with an empty value, so the empty string is returned and not the
    // fallback.
    EXPECT_EQ(ini.ReadString("FRAME_DOWN", "Range0", "100,100,0"), "");
    EXPECT_EQ(ini.ReadString("FRAME_DOWN", "Range1", "100,100,0"), "50,190,30");
    // A key without "=" has no value, so Range2 reads like a missing key and yields the fallback.
    EXPECT_EQ(ini.ReadString("FRAME_DOWN", "Range2", "100,100,0"), "100,100,0");
    EXPECT_EQ(ini.ReadString("FRAME_DOWN", "Range3", "100,100,0"), "100,100,0");
}

TEST(IniDocument, NarrowsUnicodeTextThroughTheGivenFunction)
{
    // Starts as kAnsi, so seeing kUtf8 afterwards proves the callback ran with the detected
    // encoding.
    IniEncoding seen = IniEncoding::kAnsi;
    std::string seenBody;
    const IniDocument ini = IniDocument::FromFileBytes(
        "\xEF\xBB\xBF[S]\nK=x", [&](IniEncoding encoding, std::string_view body) {
            seen = encoding;
            seenBody = std::string(body);
            return std::string("[S]\nK=narrowed");
        });
    EXPECT_EQ(seen, IniEncoding::kUtf8);
    EXPECT_EQ(seenBody, "[S]\nK=x");  // without the mark
    // The document is parsed from the callback's return value, not from the file's own body.
    EXPECT_EQ(ini.Find("S", "K"), "narrowed");
}

TEST(IniDocument, ListsSectionsInFileOrderAndTheKeysALookupSearches)
{
    const IniDocument ini("X=0\n[DATA]\nA=1\nB\n;c=2\n[IMAGE_DOWN]\n[data]\nZ=9\n");
    // Keys before any header form the unnamed section listed first, and headers differing only in
    // case are each listed.
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"", "DATA", "IMAGE_DOWN", "data"}));
    // Section lookup ignores case and takes the first match, so "data" lists the keys of [DATA],
    // not Z from the later [data]. It also lists B, which has no value, and the comment-like ";c".
    EXPECT_EQ(ini.KeyNames("data"), (std::vector<std::string>{"A", "B", ";c"}));
    // A missing section gives an empty list, not an error.
    EXPECT_TRUE(ini.KeyNames("SOUND_DOWN").empty());
}

TEST(IniDocument, FindsEachOfThousandsOfKeys)
{
    std::string text = "[IMAGE_DOWN]\n";
    for (int i = 0; i < 4096; ++i)
        text += std::to_string(i) + "=img" + std::to_string(i) + ".bmp\n";
    const IniDocument ini(text);
    for (int i = 0; i < 4096; ++i) {
        // The lowercase section name still matches [IMAGE_DOWN].
        ASSERT_EQ(ini.Find("image_down", std::to_string(i)), "img" + std::to_string(i) + ".bmp");
    }
    // Key 4096 is one past the last key written.
    EXPECT_EQ(ini.Find("IMAGE_DOWN", "4096"), std::nullopt);
}

}  // namespace
