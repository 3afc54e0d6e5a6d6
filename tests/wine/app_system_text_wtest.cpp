// Paths cross from the program's 8-bit text to the sound library's UTF-16
// whole: a wave path of MAX_PATH characters or more is never cut.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/SystemText_win.h"

namespace {

TEST(SystemText, LongPathsConvertWhole)
{
    for (size_t length :
         {size_t{1}, size_t{259}, size_t{260}, size_t{261}, size_t{1000}, size_t{40000}}) {
        std::string path = "C:\\";
        while (path.size() < length)
            path += static_cast<char>('a' + path.size() % 26);
        path.resize(length);
        const std::wstring wide = WidenSystemText(path);
        ASSERT_EQ(wide.size(), path.size()) << length;
        for (size_t i = 0; i < path.size(); ++i)
            ASSERT_EQ(wide[i], static_cast<wchar_t>(path[i])) << length << " at " << i;
        EXPECT_EQ(NarrowToSystemText(wide), path) << length;
    }
}

TEST(SystemText, EmptyAndSystemCodePageText)
{
    EXPECT_TRUE(WidenSystemText("").empty());
    EXPECT_TRUE(NarrowToSystemText(L"").empty());
    // A character of the system code page beyond ASCII goes both ways.
    char upper[2] = {static_cast<char>(0xE9), '\0'};
    const std::wstring wide = WidenSystemText(upper);
    ASSERT_EQ(wide.size(), 1u);
    wchar_t expected = 0;
    MultiByteToWideChar(CP_ACP, 0, upper, 1, &expected, 1);
    EXPECT_EQ(wide[0], expected);
    EXPECT_EQ(NarrowToSystemText(wide), std::string(upper));
}

}  // namespace
