// The INI reader against the system's own: a table of odd config files is
// written to disk, and every key of every file (the ones each reader finds,
// in three letter cases, and a few that are missing) must read the same
// through IniDocument and through GetPrivateProfileStringA.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "skins/IniDocument.h"
#include "skins/SkinHost_win.h"
#include "test_files_win.h"

namespace {

// One config file: the name used for its path and in messages, and the exact bytes written.
struct IniFileCase {
    const char* name;
    std::string bytes;
};

// Lets googletest print a parameter by its case name.
std::ostream& operator<<(std::ostream& out, const IniFileCase& c)
{
    return out << c.name;
}

// Builds the string from the array length minus its terminator, so embedded NUL bytes are kept; a
// string made from the pointer would stop at the first NUL.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// ASCII text as UTF-16 with a byte order mark; "\xE9" stays U+00E9.
std::string Utf16(const std::string& text, bool bigEndian)
{
    // Each byte becomes one unit with a zero high byte; for example 'A' is 41 00 little-endian and
    // 00 41 big-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        const char units[2] = {static_cast<char>(c), '\0'};
        bytes += bigEndian ? units[1] : units[0];
        bytes += bigEndian ? units[0] : units[1];
    }
    return bytes;
}

std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

// One folder per process, created the first time the test runs and shared by every case.
std::string Folder()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string folder =
        std::string(temp) + "kablam-skins-ini-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(test_files::WriteFileBytes(path, bytes)) << path;
}

// A double-NUL-terminated list as the system returns it.
std::vector<std::string> SplitNulList(const std::vector<char>& buffer, DWORD length)
{
    // Items end at their NUL; the walk stops at an empty item or at the length the system
    // returned.
    std::vector<std::string> items;
    size_t at = 0;
    while (at < length && buffer[at] != '\0') {
        const std::string item(&buffer[at]);
        items.push_back(item);
        at += item.size() + 1;
    }
    return items;
}

// A default that no case holds as a value, so both readers return it only for a missing key.
const char kMissing[] = "\x01missing";

std::string SystemRead(const std::string& path, const std::string& section, const std::string& key)
{
    // The 2048-character buffer truncates long values, so the LongValues and LongQuoted cases
    // require IniDocument to give the same result at those lengths.
    std::vector<char> buffer(2048, '\0');
    GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer.data(), 2048,
                             path.c_str());
    return std::string(buffer.data());
}

std::string OwnRead(const IniDocument& ini, const std::string& section, const std::string& key)
{
    return ini.ReadString(section, key, kMissing);
}

// ASCII letters of text in one case.
std::string Cased(std::string text, bool upper)
{
    // Only ASCII letters change; bytes above 0x7F stay, so "caf\xE9" becomes "CAF\xE9".
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

class SkinsIniAgreement : public testing::TestWithParam<IniFileCase> {};

TEST_P(SkinsIniAgreement, EveryKeyReadsAsTheSystemReadsIt)
{
    static const std::string folder = Folder();
    const IniFileCase& c = GetParam();
    const std::string path = folder + c.name + ".ini";
    WriteBytes(path, c.bytes);
    const IniDocument ini = IniDocument::FromFileBytes(c.bytes, NarrowToSystemCodePage);

    // Names each reader knows of.
    std::set<std::string> sections;
    // Section names from both readers are merged, so a name that only one reader finds is still
    // queried through both.
    for (const std::string& name : ini.SectionNames())
        sections.insert(name);
    std::vector<char> buffer(1 << 16, '\0');
    DWORD length = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  path.c_str());
    for (const std::string& name : SplitNulList(buffer, length))
        sections.insert(name);
    // DATA and a section that is absent are queried in every file.
    sections.insert("DATA");
    sections.insert("NoSuchSection");

    std::set<std::pair<std::string, std::string>> queries;
    for (const std::string& section : sections) {
        // An empty key and an absent key are queried in every section.
        std::set<std::string> keys = {"Name", "NoSuchKey", ""};
        for (const std::string& key : ini.KeyNames(section))
            keys.insert(key);
        std::fill(buffer.begin(), buffer.end(), '\0');
        // A null key name makes the system return every key of the section as a NUL list.
        length = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                          static_cast<DWORD>(buffer.size()), path.c_str());
        for (const std::string& key : SplitNulList(buffer, length))
            keys.insert(key);
        for (const std::string& key : keys) {
            // Each pair is queried as written, in lower and upper case, and padded with blanks;
            // the set keeps every query only once, though the plain and padded forms are added on
            // both passes.
            for (const bool upper : {false, true}) {
                queries.emplace(section, key);
                queries.emplace(Cased(section, upper), Cased(key, upper));
                queries.emplace(" " + section + "\t", " " + key + " ");
            }
        }
    }

    // The count guards against a case that produced no queries at all.
    int compared = 0;
    for (const auto& [section, key] : queries) {
        EXPECT_EQ(OwnRead(ini, section, key), SystemRead(path, section, key))
            << "section \"" << section << "\" key \"" << key << "\"";
        ++compared;
    }
    EXPECT_GT(compared, 0);
    DeleteFileA(path.c_str());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(OddFiles, SkinsIniAgreement, testing::Values(
    IniFileCase{"CrLf", "[DATA]\r\nName=Bomb\r\nForL=1\r\nForR=0\r\n"},
    IniFileCase{"LfOnly", "[DATA]\nName=Bomb\nForL=1\n"},
    IniFileCase{"CrOnly", "[DATA]\rName=Bomb\rForL=1\r"},
    IniFileCase{"MixedEnds", "[DATA]\r\nA=1\nB=2\rC=3\n\r\nD=4"},
    IniFileCase{"NoFinalNewline", "[DATA]\r\nName=Bomb"},
    IniFileCase{"LetterCase", "[data]\nNAME=Bomb\n[Image_Down]\nnUm=3\n"},
    IniFileCase{"Blanks", "  [ DATA ]  \n \t Name \t=\t Bomb \x0B\x0C\x1A\n  Two  Words  =  a  b  \n"},
    IniFileCase{"NoBreakSpace", "[DATA]\nName=\xA0" "Bomb\xA0\n\xA0Key=1\n"},
    IniFileCase{"Quotes", "[Q]\nA=\"x, y \"\nB='z'\nC=\"mixed'\nD=\"\nE=\"\"\nF=\"\"a\"\"\nG=a\"b\"\nH=' '\nI=  \"  padded  \"  \n"},
    IniFileCase{"EmptyValues", "[DATA]\nNum=\nImageScale=   \nPlay\n"},
    IniFileCase{"EqualsInValue", "[DATA]\nK = a = b\n==x\n= y\n"},
    IniFileCase{"DuplicateKeys", "[DATA]\nNum=1\nnum=2\nNUM=3\nLoop\nLoop=1\n"},
    IniFileCase{"DuplicateSections", "[DATA]\nA=1\n[IMAGE_DOWN]\nNum=2\n[data]\nA=2\nB=3\n[DATA]\nC=4\n"},
    IniFileCase{"Comments", "; leading comment\n[DATA]\n;Name=x\n# Name=y\nName=z\n  ; indented=1\n"},
    IniFileCase{"KeysBeforeSections", "Top=1\nName=early\n[DATA]\nName=late\n"},
    IniFileCase{"OddHeaders", "[DATA\nA=1\n[a]b]\nB=2\n[x] trailing\nC=3\n[]\nD=4\n[a=b]\nE=5\n"},
    IniFileCase{"NulBytes", Bytes("[DATA]\nA=ab\0cd\nB\0x=1\nC=\0\n[DA\0TA]\nE=2\n")},
    IniFileCase{"HighBytes", "[DATA]\nName=caf\xE9 \x81\x8D\xFF\n\xC4rger=1\n"},
    IniFileCase{"Empty", ""},
    IniFileCase{"BlanksOnly", " \r\n\t\r\n"},
    IniFileCase{"Utf8Mark", "\xEF\xBB\xBF[DATA]\r\nName=caf\xC3\xA9\r\nWide=\xE7\x88\x86\r\n"},
    IniFileCase{"Utf8MarkBadBytes", "\xEF\xBB\xBF[DATA]\nName=a\xFFz\xC3\n"},
    IniFileCase{"Utf16Le", Utf16("[DATA]\r\nName=caf\xE9\r\nForL= 1 \r\n", false)},
    IniFileCase{"Utf16Be", Utf16("[DATA]\nName=Bomb\n[IMAGE_UP]\n0=a.bmp\n", true)},
    IniFileCase{"LongValues", "[L]\nA=" + Repeat('a', 2046) + "\nB=" + Repeat('b', 2047) + "\nC=" +
                              Repeat('c', 2048) + "\nD=" + Repeat('d', 3000) + "\n"},
    IniFileCase{"LongQuoted", "[L]\nA=\"" + Repeat('a', 2045) + "\"\nB=\"" + Repeat('b', 2046) + "\"\nC=\"" +
                              Repeat('c', 2047) + "\"\nD=\"" + Repeat('d', 2048) + "\"\nE=\"" +
                              Repeat('e', 3000) + "\"\n"},
    IniFileCase{"SkinLike", "[DATA]\r\nName=Bomb\r\nForL=1\r\nForR=1\r\nEnable_Down=1\r\nEnable_Up=1\r\n"
                            "[IMAGE_DOWN]\r\nNum=2\r\n0=bomb0.bmp\r\n1=bomb1.bmp\r\n"
                            "[FRAME_DOWN]\r\nNum=2\r\n0=0,255,50,0,0\r\n1=1 , 128 , 30 , -4 , 7\r\nRange0=\"50,190,30\"\r\n"}));
// clang-format on

}  // namespace
