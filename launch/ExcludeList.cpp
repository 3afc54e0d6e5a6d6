/*
 * Matches a program's image path against the names of the Exclude list. A name that contains a
 * slash or backslash is compared with the whole path, any other name with the file-name part only.
 * Letters A-Z compare without case, and a slash matches a backslash.
 */
#include "launch/ExcludeList.h"

#include "skins/ListSplit.h"

namespace {

constexpr int32_t kRunningD3DFullScreen = 3;

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t FoldAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Equal without regard to the case of A-Z, a slash matching a backslash.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    // Names of different lengths never match. Comparison is position by position, so doubled
    // separators are not collapsed.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsSeparator(a[i]) && IsSeparator(b[i]))
            continue;
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> ParseExcludeList(std::string_view text)
{
    std::vector<std::string> names;
    for (std::string& item : SplitList(text)) {
        if (!item.empty())
            names.push_back(std::move(item));
    }
    return names;
}

std::wstring_view ProgramFileName(std::wstring_view path)
{
    // Scans from the end. Example: "C:\Games\x.exe" gives "x.exe", and a path ending in a
    // separator gives an empty view.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1]))
            return path.substr(i);
    }
    return path;
}

bool IsExcludedProgram(const std::vector<std::wstring>& names, std::wstring_view imagePath)
{
    const std::wstring_view fileName = ProgramFileName(imagePath);
    // An empty file name matches nothing, not even an item given by full path.
    if (fileName.empty())
        return false;
    for (const std::wstring& name : names) {
        // A name that contains a separator is shorter after ProgramFileName, which marks it as a
        // full path. For example, "c:/games/x.exe" is compared with the whole image path, while
        // "x.exe" is compared with its file name only.
        const bool byPath = ProgramFileName(name).size() != name.size();
        if (SameName(name, byPath ? imagePath : fileName))
            return true;
    }
    return false;
}

bool IsQuietNotificationState(int32_t state)
{
    return state == kRunningD3DFullScreen;
}
