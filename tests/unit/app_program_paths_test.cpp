/*
 * Checks that ReplaceExtension replaces only what follows the last dot of the file name, or
 * appends when the name has no dot, and that FolderOf keeps everything up to and including the
 * last backslash.
 */
#include "app/ProgramPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramPaths, ReplaceExtension)
{
    struct Case {
        const char* program;
        const char* extension;
        const char* expected;
    };
    // The extension argument replaces the dot as well, so "_ENG.chm" turns "Kablam.exe" into
    // "Kablam_ENG.chm".
    const Case cases[] = {
        {"C:\\Tools\\Kablam.exe", ".ini", "C:\\Tools\\Kablam.ini"},
        {"C:\\Tools\\Kablam.exe", "_ENG.chm", "C:\\Tools\\Kablam_ENG.chm"},
        {"C:\\Tools\\Other.exe", "_JPN.chm", "C:\\Tools\\Other_JPN.chm"},
        {"C:\\Tools\\Kablam", ".ini", "C:\\Tools\\Kablam.ini"},            // no extension
        {"C:\\My.Tools\\Kablam", ".ini", "C:\\My.Tools\\Kablam.ini"},      // dot in a folder only
        {"C:\\Tools\\Kablam.v2.exe", ".ini", "C:\\Tools\\Kablam.v2.ini"},  // last dot counts
        {"Kablam.exe", ".ini", "Kablam.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramPaths::ReplaceExtension(c.program, c.extension), c.expected) << c.program;
}

TEST(ProgramPaths, FolderOfKeepsTheTrailingBackslash)
{
    EXPECT_EQ(ProgramPaths::FolderOf("C:\\Tools\\Kablam.exe"), "C:\\Tools\\");
    EXPECT_EQ(ProgramPaths::FolderOf("Z:\\tmp\\stage\\Kablam.exe"), "Z:\\tmp\\stage\\");
    // A bare file name has no folder, so FolderOf returns an empty string.
    EXPECT_EQ(ProgramPaths::FolderOf("Kablam.exe"), "");
}

}  // namespace
