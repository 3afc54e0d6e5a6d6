#include "app/ProgramPaths.h"

namespace ProgramPaths {

namespace {

// Where the file name starts: after the last backslash, slash or drive colon.
std::string::size_type FileNameStart(const std::string& path)
{
    const auto separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

std::string ReplaceExtension(const std::string& programPath, const std::string& newExtension)
{
    const auto nameStart = FileNameStart(programPath);
    const auto dot = programPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return programPath + newExtension;
    return programPath.substr(0, dot) + newExtension;
}

std::string FolderOf(const std::string& programPath)
{
    return programPath.substr(0, FileNameStart(programPath));
}

}  // namespace ProgramPaths
