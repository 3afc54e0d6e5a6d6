// The settings file through the system's profile functions: stored values
// and their defaults, writes that leave the rest of the file alone, reads
// that see the last write, and a refused write that changes nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/SettingsFile_win.h"
#include "app/SkinSettings.h"
#include "test_files_win.h"

namespace {

std::string TempFolder()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "kablam-settings-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(test_files::WriteFileBytes(path, bytes)) << path;
}

std::string ReadBytes(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(static_cast<size_t>(GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // A file name of its own for every use: the system's profile functions
    // may keep a recently read file in memory, and a fresh name keeps one
    // case from reading another's.
    std::string NewPath() { return folder_ + "Kablam" + std::to_string(++count_) + ".ini"; }

    std::string PathWith(const std::string& contents)
    {
        const std::string path = NewPath();
        WriteBytes(path, contents);
        return path;
    }

    void TearDown() override
    {
        for (int i = 1; i <= count_; ++i) {
            const std::string path = folder_ + "Kablam" + std::to_string(i) + ".ini";
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        RemoveDirectoryA(folder_.c_str());
    }

    std::string folder_ = TempFolder();
    int count_ = 0;
};

// The keys as the main window reads them at start-up, with their defaults.
struct StartupSettings {
    int volume;
    int imageSize;
    int disable;
    int disableSound;
    std::string skinL;
    std::string skinR;
};

StartupSettings ReadAtStartup(const SettingsFile& settings)
{
    return {settings.ReadInt("Volume", -3000),
            settings.ReadInt("ImageSize", 100),
            settings.ReadInt("Disable", 0),
            settings.ReadInt("DisableSound", 0),
            settings.ReadStr(SkinSettings::KeyFor(kLeftButton), SkinSettings::kDefaultSkin),
            settings.ReadStr(SkinSettings::KeyFor(kRightButton), SkinSettings::kDefaultSkin)};
}

TEST_F(SettingsFileTest, MissingFileGivesEveryDefaultAndCreatesNothing)
{
    const std::string path = NewPath();
    const StartupSettings read = ReadAtStartup(SettingsFile(path));
    EXPECT_EQ(read.volume, -3000);
    EXPECT_EQ(read.imageSize, 100);
    EXPECT_EQ(read.disable, 0);
    EXPECT_EQ(read.disableSound, 0);
    EXPECT_EQ(read.skinL, "Bomb");
    EXPECT_EQ(read.skinR, "Bomb");
    EXPECT_FALSE(Exists(path));
}

TEST_F(SettingsFileTest, StoredIntegersAreReadWithTheSkinNumberSyntax)
{
    struct Case {
        const char* stored;  // the line in [DATA], or null for none
        const char* key;
        int defaultValue;
        int expected;
    };
    const Case cases[] = {
        {nullptr, "Volume", -3000, -3000},           // missing key
        {"Volume=abc", "Volume", -3000, -3000},      // not a number
        {"Volume=", "Volume", -3000, -3000},         // empty text
        {"Volume=-500", "Volume", -3000, -500},      // no menu value: used as read
        {"Volume=-3050", "Volume", -3000, -3050},    // not a whole number of fade steps
        {"Volume=-20000", "Volume", -3000, -20000},  // not range-checked
        {"ImageSize=0x10", "ImageSize", 100, 16},
        {"ImageSize=$1F", "ImageSize", 100, 31},
        {"ImageSize=-x10", "ImageSize", 100, -16},
        {"ImageSize=1.5", "ImageSize", 100, 100},
        {"Disable=2", "Disable", 0, 2},              // any non-zero value disables
        {"DisableSound=  1", "DisableSound", 0, 1},  // the system strips the blanks
        {"Volume=12abc", "Volume", 7, 7},            // nothing may follow the digits
        {"Volume=99999999999", "Volume", 7, 7},      // does not fit 32 bits
        {"Volume=2147483647", "Volume", 7, 2147483647},
        {"Volume=-2147483648", "Volume", 7, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        std::string contents = "[DATA]\r\n";
        if (c.stored)
            contents += std::string(c.stored) + "\r\n";
        const SettingsFile settings(PathWith(contents));
        EXPECT_EQ(settings.ReadInt(c.key, c.defaultValue), c.expected)
            << (c.stored ? c.stored : "(no key)");
    }
}

TEST_F(SettingsFileTest, StoredTextsAndTheirDefaults)
{
    struct Case {
        const char* contents;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"[DATA]\r\nSkinL=\r\n", "SkinL", ""},           // present but empty: no skin
        {"[DATA]\r\nSkinR=Bomb\r\n", "SkinL", "Bomb"},   // missing key
        {"[DATA]\r\nSkinR=bomb\r\n", "SkinR", "bomb"},   // letter case kept as stored
        {"[OTHER]\r\nSkinL=Fizz\r\n", "SkinL", "Bomb"},  // another section does not count
        {"[data]\r\nskinl=Fizz\r\n", "SkinL", "Fizz"},   // section and key ignore letter case
        {"[DATA]\r\nSkinL = Pop \r\n", "SkinL", "Pop"},
        {"[DATA]\r\nSkinL=\"Two Words\"\r\n", "SkinL", "Two Words"},
    };
    for (const Case& c : cases) {
        const SettingsFile settings(PathWith(c.contents));
        EXPECT_EQ(settings.ReadStr(c.key, "Bomb"), c.expected) << c.contents;
    }
}

TEST_F(SettingsFileTest, LongTextIsCutTo2047Characters)
{
    const std::string path = NewPath();
    const SettingsFile settings(path);
    ASSERT_TRUE(settings.WriteStr("SkinL", std::string(3000, 'k')));
    EXPECT_EQ(settings.ReadStr("SkinL", "Bomb"), std::string(2047, 'k'));
}

TEST_F(SettingsFileTest, WriteChangesOnlyItsOwnKeyAndReadSeesTheLastWrite)
{
    const std::string path = PathWith("[OTHER]\r\nVolume=7\r\n"
                                      "[DATA]\r\nSkinL=Fizz\r\nVolume=-400\r\nExtra=keep me\r\n");
    const SettingsFile settings(path);

    // Each write replaces or adds just its key; every read opens the file
    // again and sees it.
    const int volumes[] = {-1200, 0, -3000};
    for (int volume : volumes) {
        ASSERT_TRUE(settings.WriteInt("Volume", volume));
        EXPECT_EQ(settings.ReadInt("Volume", 1), volume);
    }
    ASSERT_TRUE(settings.WriteStr("SkinR", "Pop"));
    ASSERT_TRUE(settings.WriteStr("SkinL", ""));
    ASSERT_TRUE(settings.WriteInt("Disable", 1));

    EXPECT_EQ(settings.ReadStr("SkinR", "Bomb"), "Pop");
    EXPECT_EQ(settings.ReadStr("SkinL", "Bomb"), "");  // "(none)" is stored as empty
    EXPECT_EQ(settings.ReadInt("Disable", 0), 1);
    EXPECT_EQ(settings.ReadStr("Extra", ""), "keep me");

    // Another reader of the same file sees the same, and the other section
    // is untouched.
    char other[32] = {};
    GetPrivateProfileStringA("OTHER", "Volume", "", other, sizeof other, path.c_str());
    EXPECT_STREQ(other, "7");
    EXPECT_EQ(SettingsFile(path).ReadInt("Volume", 1), -3000);

    // Integers are written as plain decimal text.
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("Volume=-3000"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Disable=1"), std::string::npos) << bytes;
}

TEST_F(SettingsFileTest, FirstWriteCreatesTheFile)
{
    const std::string path = NewPath();
    const SettingsFile settings(path);
    ASSERT_TRUE(settings.WriteInt("ImageSize", 140));
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(settings.ReadInt("ImageSize", 100), 140);
    // The keys not written still read as their defaults.
    EXPECT_EQ(settings.ReadInt("Volume", -3000), -3000);
    EXPECT_EQ(settings.ReadStr("SkinL", "Bomb"), "Bomb");
}

// Names as the program holds them (UTF-8): one the Western code pages spell,
// and one in Cyrillic and Japanese that no 8-bit code page spells whole.
constexpr char kUmlautName[] = "B\xC3\xB6mb";
constexpr char kWideName[] = "\xD0\x98\xD1\x81\xD0\xBA\xD1\x80\xD1\x8B \xE7\x81\xAB\xE8\x8A\xB1";

bool SystemCodePageSpells(const wchar_t* text)
{
    BOOL lost = FALSE;
    return GetACP() != CP_UTF8 &&
           WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lost) >
               0 &&
           !lost;
}

TEST_F(SettingsFileTest, NamesTheCodePageSpellsKeepTheFileEightBit)
{
    if (!SystemCodePageSpells(L"B\u00F6mb"))
        GTEST_SKIP() << "the system code page has no o with diaeresis";
    const std::string path = PathWith("[DATA]\r\nVolume=-400\r\n");
    const SettingsFile settings(path);
    ASSERT_TRUE(settings.WriteStr("SkinR", kUmlautName));
    EXPECT_EQ(settings.ReadStr("SkinR", "Bomb"), kUmlautName);
    // Stored as every earlier version stored it: 8-bit text, no mark.
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 6), "[DATA]");
    EXPECT_NE(bytes.find("SkinR=B\xF6mb"), std::string::npos) << bytes;
}

TEST_F(SettingsFileTest, ANameInAnotherScriptTurnsTheFileIntoUtf16KeepingEveryKey)
{
    if (SystemCodePageSpells(L"\u0418\u0441\u043A\u0440\u044B \u706B\u82B1"))
        GTEST_SKIP() << "the system code page spells Cyrillic and Japanese";
    struct Case {
        const char* name;
        std::string contents;  // empty: no file
    };
    const Case cases[] = {
        {"8-bit file", "[OTHER]\r\nKey=caf\xE9\r\n[DATA]\r\nVolume=-400\r\nSkinL=Bomb\r\n"},
        {"UTF-8 file with its mark",
         "\xEF\xBB\xBF[OTHER]\r\nKey=caf\xC3\xA9\r\n[DATA]\r\nVolume=-400\r\nSkinL=Bomb\r\n"},
        {"no file", ""},
    };
    for (const Case& c : cases) {
        const std::string path = c.contents.empty() ? NewPath() : PathWith(c.contents);
        const SettingsFile settings(path);
        ASSERT_TRUE(settings.WriteStr("SkinR", kWideName)) << c.name;
        EXPECT_EQ(settings.ReadStr("SkinR", "Bomb"), kWideName) << c.name;
        EXPECT_EQ(ReadBytes(path).substr(0, 2), "\xFF\xFE") << c.name;
        EXPECT_FALSE(Exists(path + ".new")) << c.name;
        if (!c.contents.empty()) {
            EXPECT_EQ(settings.ReadInt("Volume", -3000), -400) << c.name;
            EXPECT_EQ(settings.ReadStr("SkinL", ""), "Bomb") << c.name;
            // Other sections stay, and 8-bit readers still read them.
            char other[32] = {};
            GetPrivateProfileStringA("OTHER", "Key", "", other, sizeof other, path.c_str());
            EXPECT_STREQ(other, SystemCodePageSpells(L"caf\u00E9") ? "caf\xE9" : "caf?") << c.name;
        }
        // Later writes keep it UTF-16, and the name with it.
        ASSERT_TRUE(settings.WriteInt("Volume", -1200)) << c.name;
        EXPECT_EQ(ReadBytes(path).substr(0, 2), "\xFF\xFE") << c.name;
        EXPECT_EQ(settings.ReadStr("SkinR", "Bomb"), kWideName) << c.name;
        EXPECT_EQ(settings.ReadInt("Volume", -3000), -1200) << c.name;
    }
}

TEST_F(SettingsFileTest, TheFileMayLieInAFolderNamedInAnotherScript)
{
    const std::wstring folder = std::wstring(folder_.begin(), folder_.end()) +
                                L"\u041A\u0430\u0431\u043B\u0430\u043C \u7206\u767A";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring file = folder + L"\\Kablam.ini";
    const std::string path = folder_ + "\xD0\x9A\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xB0\xD0\xBC "
                                       "\xE7\x88\x86\xE7\x99\xBA\\Kablam.ini";
    {
        const SettingsFile settings(path);
        EXPECT_EQ(settings.ReadInt("Volume", -3000), -3000);
        ASSERT_TRUE(settings.WriteInt("Volume", -400));
        EXPECT_EQ(settings.ReadInt("Volume", -3000), -400);
    }
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Whether this process may open the file for writing at all.
bool Writable(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

constexpr char kRefusingContents[] = "[DATA]\r\nVolume=-400\r\nSkinL=Fizz\r\n";

// Every write to path is refused: each says so with the system's reason,
// and the file and what reads from it stay as they were.
void ExpectWritesRefused(const std::string& path)
{
    const SettingsFile settings(path);
    DWORD error = 0;
    EXPECT_FALSE(settings.WriteInt("Volume", 0, &error));
    EXPECT_NE(error, 0u);
    error = 0;
    EXPECT_FALSE(settings.WriteStr("SkinR", "Pop", &error));
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(settings.WriteStr("SkinR", "Pop"));  // no reason wanted: still refused
    error = 0;
    EXPECT_FALSE(settings.WriteStr("SkinR", kWideName, &error));  // would rewrite the file
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(Exists(path + ".new"));

    EXPECT_EQ(ReadBytes(path), kRefusingContents);
    EXPECT_EQ(settings.ReadInt("Volume", -3000), -400);
    EXPECT_EQ(settings.ReadStr("SkinR", "Bomb"), "Bomb");
    EXPECT_EQ(settings.ReadStr("SkinL", "Bomb"), "Fizz");
}

TEST_F(SettingsFileTest, WriteToAReadOnlyFileIsRefused)
{
    const std::string path = PathWith(kRefusingContents);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    if (Writable(path))
        GTEST_SKIP() << "this system lets the process write read-only files (Wine run as root)";
    ExpectWritesRefused(path);
}

TEST_F(SettingsFileTest, WriteToAFileLockedByAnotherProgramIsRefused)
{
    const std::string path = PathWith(kRefusingContents);
    // Another program holds the file open for reading and lets nobody write.
    const HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ASSERT_FALSE(Writable(path));
    ExpectWritesRefused(path);
    CloseHandle(holder);
}

}  // namespace
