// Files that lie beside the program: the settings file, the help files and
// the skin folder. Paths are UTF-8 text with backslashes (a multi-byte
// character never holds the byte of a backslash, slash or colon).
#pragma once

#include <string>

namespace ProgramPaths {

// The program path with its extension replaced by newExtension (which
// includes its dot or suffix, e.g. ".ini" or "_ENG.chm"); a file name
// without an extension gets newExtension appended.
std::string ReplaceExtension(const std::string& programPath, const std::string& newExtension);

// The folder of the program file, with its trailing backslash.
std::string FolderOf(const std::string& programPath);

}  // namespace ProgramPaths
