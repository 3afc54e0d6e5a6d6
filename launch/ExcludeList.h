// The programs of Kablam.ini's `Exclude` list ("game.exe, other.exe"): while
// a window of one of them is in front, no effect starts. And the shell's
// notification state in which effects stay away as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The items of an Exclude value, split as the skin files' lists are (commas
// or blanks between items, double quotes around a name with blanks in it);
// empty items are dropped.
std::vector<std::string> ParseExcludeList(std::string_view text);

// The file-name part of a program path: what follows its last backslash or
// slash (the whole path when it has neither).
std::wstring_view ProgramFileName(std::wstring_view path);

// Whether the program at imagePath (a full path, as the system reports a
// process's image) is one of names. An item with a backslash or slash
// names a program by its full path, any other by its file name. Letters
// A-Z match a-z; the caller folds the case of other letters on both sides.
bool IsExcludedProgram(const std::vector<std::wstring>& names, std::wstring_view imagePath);

// Whether the shell's user notification state (SHQueryUserNotificationState)
// keeps effects away: only while an exclusive full-screen Direct3D program
// runs (QUNS_RUNNING_D3D_FULL_SCREEN, 3). Topmost windows cannot show over
// such a program, and its sound would still play. Presentations and other
// full-screen programs keep their effects.
bool IsQuietNotificationState(int32_t state);
