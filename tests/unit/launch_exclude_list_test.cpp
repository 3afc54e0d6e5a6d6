#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/ExcludeList.h"

namespace {

using Names = std::vector<std::string>;

TEST(ExcludeList, SplitsAsSkinListsDoAndDropsEmptyItems)
{
    const struct {
        const char* text;
        Names names;
    } cases[] = {
        {"game.exe, other.exe", {"game.exe", "other.exe"}},
        {"game.exe other.exe", {"game.exe", "other.exe"}},
        {" game.exe ,, ,other.exe, ", {"game.exe", "other.exe"}},
        {"\"My Game.exe\", b.exe", {"My Game.exe", "b.exe"}},
        {"My Game.exe", {"My", "Game.exe"}},  // a name with blanks needs its quotes
        {"C:\\Games\\x.exe", {"C:\\Games\\x.exe"}},
        {"", {}},
        {" , ,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseExcludeList(c.text), c.names) << c.text;
}

TEST(ExcludeList, FileNameIsWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(ProgramFileName(L"C:\\Games\\Big\\game.exe"), L"game.exe");
    EXPECT_EQ(ProgramFileName(L"/usr/bin/game.exe"), L"game.exe");
    EXPECT_EQ(ProgramFileName(L"C:/a\\b/c.exe"), L"c.exe");
    EXPECT_EQ(ProgramFileName(L"game.exe"), L"game.exe");
    EXPECT_EQ(ProgramFileName(L"C:\\Games\\"), L"");
    EXPECT_EQ(ProgramFileName(L""), L"");
}

struct MatchCase {
    std::wstring path;
    bool excluded;
};

// One list against program paths as QueryFullProcessImageName reports them.
TEST(ExcludeList, MatchesProgramPathsByFileNameOrFullPath)
{
    const std::vector<std::wstring> names = {L"game.exe", L"Other.EXE", L"D:\\Tools\\viewer.exe",
                                             L"\u00e9t\u00e9.exe"};
    const MatchCase cases[] = {
        {L"C:\\Games\\game.exe", true},
        {L"C:\\Games\\GAME.EXE", true},  // letter case does not matter
        {L"E:\\x\\other.exe", true},
        {L"game.exe", true},                // a bare name is its own file name
        {L"C:\\game.exe\\run.exe", false},  // only the file-name part counts
        {L"C:\\Games\\game.exe.bak", false},
        {L"C:\\Games\\mygame.exe", false},
        {L"C:\\Games\\game", false},  // no ".exe" added
        {L"C:\\Games\\", false},
        {L"", false},
        {L"D:\\Tools\\viewer.exe", true},  // an item with a folder names one program
        {L"d:/tools/VIEWER.exe", true},
        {L"C:\\Tools\\viewer.exe", false},
        {L"viewer.exe", false},
        {L"C:\\x\\\u00e9t\u00e9.exe", true},
        {L"C:\\x\\\u00c9T\u00c9.exe", false},  // beyond A-Z the caller folds the case
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(IsExcludedProgram(names, c.path), c.excluded)
            << std::string(c.path.begin(), c.path.end());
    }
    EXPECT_FALSE(IsExcludedProgram({}, L"C:\\Games\\game.exe"));
}

TEST(ExcludeList, OnlyExclusiveFullScreenDirect3DIsQuiet)
{
    // QUNS_NOT_PRESENT 1, BUSY 2, RUNNING_D3D_FULL_SCREEN 3,
    // PRESENTATION_MODE 4, ACCEPTS_NOTIFICATIONS 5, QUIET_TIME 6, APP 7.
    for (int32_t state = 0; state <= 8; ++state)
        EXPECT_EQ(IsQuietNotificationState(state), state == 3) << state;
}

}  // namespace
