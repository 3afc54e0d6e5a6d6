#include "app/SettingsFile_win.h"

#include "skins/IniDocument.h"
#include "skins/NumberSyntax.h"
#include "win32/WideText_win.h"

#include <vector>

namespace {

constexpr wchar_t kSection[] = L"DATA";
constexpr DWORD kValueChars = 2048;
// The settings file is a few hundred bytes; anything far larger is not ours
// to rewrite.
constexpr LONGLONG kMaxRewriteBytes = 1024 * 1024;

// Whether the system code page spells text exactly: no character replaced
// by the default one, none by a look-alike.
bool FitsSystemCodePage(const std::wstring& text)
{
    if (text.empty() || GetACP() == CP_UTF8)
        return true;
    BOOL lost = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr, &lost);
    return length > 0 && !lost;
}

class OwnedFile {
public:
    explicit OwnedFile(HANDLE handle) : handle_(handle) {}
    ~OwnedFile()
    {
        if (IsOpen())
            CloseHandle(handle_);
    }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The whole file, or false with the system's reason (ERROR_FILE_NOT_FOUND
// for a file that is not there).
bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD& error)
{
    const OwnedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        error = GetLastError();
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxRewriteBytes) {
        error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr)) {
            error = GetLastError();
            return false;
        }
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return true;
}

// Rewrites the file as UTF-16 little-endian with its byte order mark, the
// same text in every other respect, so that the profile functions keep any
// character in it from now on. A file that is UTF-16 already stays as it
// is; a missing one starts as just the mark. The new file replaces the old
// one whole (written beside it, then moved over it), so a failure half way
// leaves the old file. Returns false with the system's reason when the file
// could not be read or replaced.
bool MakeUnicode(const std::wstring& path, DWORD& error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) {
        if (error != ERROR_FILE_NOT_FOUND)
            return false;
        bytes.clear();
    }
    size_t markLength = 0;
    const IniEncoding encoding = DetectIniEncoding(bytes, &markLength);
    if (encoding == IniEncoding::kUtf16Le || encoding == IniEncoding::kUtf16Be)
        return true;
    const std::string_view body = std::string_view(bytes).substr(markLength);
    // A UTF-8 file is what Wine's profile functions read as UTF-8; Windows
    // reads it as 8-bit text, so its text is taken as UTF-8 here.
    const std::wstring text = encoding == IniEncoding::kUtf8 ? win32::WideFromUtf8(body)
                                                             : win32::WideFromSystemText(body);

    std::string unicode = "\xFF\xFE";
    unicode.reserve(2 + text.size() * 2);
    for (const wchar_t unit : text) {
        unicode += static_cast<char>(unit & 0xFF);
        unicode += static_cast<char>((unit >> 8) & 0xFF);
    }

    const std::wstring temporary = path + L".new";
    {
        const OwnedFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) {
            error = GetLastError();
            return false;
        }
        DWORD written = 0;
        if (!WriteFile(file.Get(), unicode.data(), static_cast<DWORD>(unicode.size()), &written,
                       nullptr) ||
            written != unicode.size() || !FlushFileBuffers(file.Get())) {
            error = GetLastError();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int SettingsFile::ReadInt(const char* key, int defaultValue) const
{
    // The empty text and text that is not a number give the default.
    return ParseNumberOr(ReadStr(key, std::string()), defaultValue);
}

std::string SettingsFile::ReadStr(const char* key, const std::string& defaultValue) const
{
    std::vector<wchar_t> buffer(kValueChars);
    GetPrivateProfileStringW(kSection, win32::WideFromUtf8(key).c_str(),
                             win32::WideFromUtf8(defaultValue).c_str(), buffer.data(), kValueChars,
                             win32::WideFromUtf8(path_).c_str());
    return win32::Utf8FromWide(buffer.data());
}

bool SettingsFile::WriteInt(const char* key, int value, DWORD* lastError) const
{
    return WriteStr(key, std::to_string(value), lastError);
}

bool SettingsFile::WriteStr(const char* key, const std::string& value, DWORD* lastError) const
{
    const std::wstring path = win32::WideFromUtf8(path_);
    const std::wstring wideValue = win32::WideFromUtf8(value);
    DWORD error = 0;
    // An 8-bit file would store such a value as question marks, and the next
    // start would look for a skin that is not there.
    if (!FitsSystemCodePage(wideValue) && !MakeUnicode(path, error)) {
        if (lastError)
            *lastError = error;
        return false;
    }
    if (WritePrivateProfileStringW(kSection, win32::WideFromUtf8(key).c_str(), wideValue.c_str(),
                                   path.c_str()))
        return true;
    if (lastError)
        *lastError = GetLastError();
    return false;
}
