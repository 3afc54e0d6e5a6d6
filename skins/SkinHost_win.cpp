/*
 * Implements the loader's host on Windows: UTF-8 paths are widened before each wide file call,
 * config files are read whole under a size cap, Unicode config text is widened and then narrowed
 * to the system code page so the INI parser sees 8-bit text, and image and surface requests go to
 * the GDI and GDI+ wrappers.
 */
#include "skins/SkinHost_win.h"

#include <memory>

#include "skins/SkinImages_win.h"
#include "win32/WideText_win.h"

namespace {

// UTF-16 units of a file body in the given byte order.
std::wstring WideFromUtf16(std::string_view body, bool bigEndian)
{
    std::wstring wide;
    wide.reserve(body.size() / 2);
    // Bytes are taken in pairs, so an odd last byte is left out; bytes 0x41 0x00 give 0x0041
    // little endian and 0x4100 big endian.
    for (size_t at = 0; at + 1 < body.size(); at += 2) {
        const auto first = static_cast<unsigned char>(body[at]);
        const auto second = static_cast<unsigned char>(body[at + 1]);
        wide += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return wide;
}

std::wstring WideFromUtf8(std::string_view body)
{
    if (body.empty())
        return std::wstring();
    const int count = static_cast<int>(body.size());
    // The first call, with no buffer, returns the length needed in UTF-16 units; a failure gives
    // empty text.
    const int length = MultiByteToWideChar(CP_UTF8, 0, body.data(), count, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, body.data(), count, &wide[0], length);
    return wide;
}

}  // namespace

void ShowSkinError(SkinErrorKind kind, const std::string& detail)
{
    const std::wstring text = win32::WideFromUtf8(SkinErrorText(kind, detail));
    // MessageBoxW returns only once the box is closed, which is why the reporter waits for the
    // user.
    MessageBoxW(GetDesktopWindow(), text.c_str(), L"Kablam", MB_ICONERROR | MB_OK);
}

std::string NarrowToSystemCodePage(IniEncoding encoding, std::string_view body)
{
    std::wstring wide;
    switch (encoding) {
    case IniEncoding::kAnsi:
        return std::string(body);
    case IniEncoding::kUtf8:
        wide = WideFromUtf8(body);
        break;
    case IniEncoding::kUtf16Le:
        wide = WideFromUtf16(body, false);
        break;
    case IniEncoding::kUtf16Be:
        wide = WideFromUtf16(body, true);
        break;
    }
    // Empty input or a failed widening gives empty text without a second conversion.
    if (wide.empty())
        return std::string();
    const int count = static_cast<int>(wide.size());
    // Same two passes as the widening: measure, then convert into a buffer of exactly that size;
    // characters the code page lacks become its default character.
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), count, &narrow[0], length, nullptr, nullptr);
    return narrow;
}

WindowsSkinHost::WindowsSkinHost(HWND mainWindow, DWORD majorVersion)
    : mainWindow_(mainWindow),
      majorVersion_(majorVersion)
{
}

bool WindowsSkinHost::FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(win32::WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WindowsSkinHost::ReadFileBytes(const std::string& path, std::string& bytes)
{
    const win32::UniqueKernelHandle file(CreateFileW(
        win32::WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    // Negative or over-cap sizes are refused before allocating, so the cast below and each DWORD
    // read length stay in range.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || size.QuadPart > kMaxConfigBytes) {
        return false;
    }

    std::string content(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    // ReadFile may deliver fewer bytes than asked, so reading loops until the buffer fills or a
    // read returns nothing, and the buffer is then cut to what arrived.
    while (done < content.size()) {
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(content.size() - done);
        if (!ReadFile(file.Get(), &content[done], wanted, &read, nullptr))
            return false;
        if (read == 0)
            break;  // the file shrank meanwhile
        done += read;
    }
    content.resize(done);
    bytes = std::move(content);
    return true;
}

std::string WindowsSkinHost::NarrowUnicodeText(IniEncoding encoding, std::string_view body)
{
    return NarrowToSystemCodePage(encoding, body);
}

std::string WindowsSkinHost::FileNameFromText(std::string_view text)
{
    return win32::Utf8FromSystemText(text);
}

std::unique_ptr<SkinImage> WindowsSkinHost::LoadKeyedImage(const std::string& path)
{
    return GdiSkinImage::LoadFromFile(path);
}

std::unique_ptr<AeroImage> WindowsSkinHost::LoadAeroImage(const std::string& path)
{
    return GdiplusAeroImage::LoadFromFile(path);
}

std::unique_ptr<AeroSurface> WindowsSkinHost::MakeAeroSurface(const AeroImage& firstImage)
{
    // The surface takes the size of the first alpha image and is made for the main window's DC.
    return GdiAeroSurface::Create(mainWindow_, firstImage.Width(), firstImage.Height());
}

int32_t WindowsSkinHost::WindowsMajorVersion()
{
    return static_cast<int32_t>(majorVersion_);
}

void WindowsSkinHost::ShowSkinError(SkinErrorKind kind, const std::string& detail)
{
    ::ShowSkinError(kind, detail);
}
