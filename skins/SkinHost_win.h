// The Windows side of skin loading: files through the wide-character file
// functions (paths arrive as UTF-8), images through GDI and GDI+, and the
// skin error box.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "skins/SkinLoader.h"

// Shows the skin error box: owned by the desktop window, caption "Kablam",
// error icon, OK button, text = the kind's prefix and the detail (UTF-8, as
// its paths are). Returns when the user has closed it.
void ShowSkinError(SkinErrorKind kind, const std::string& detail);

// The 8-bit text of UTF-8 or UTF-16 file text in the system code page.
std::string NarrowToSystemCodePage(IniEncoding encoding, std::string_view body);

class WindowsSkinHost : public SkinLoaderHost {
public:
    // mainWindow: the window whose DC the alpha surfaces are made compatible
    // with. majorVersion: the Windows major version the program read at
    // start-up.
    WindowsSkinHost(HWND mainWindow, DWORD majorVersion);

    // A config.ini larger than this is refused as unreadable.
    static constexpr DWORD kMaxConfigBytes = 64u * 1024u * 1024u;

    bool FileExists(const std::string& path) override;
    bool ReadFileBytes(const std::string& path, std::string& bytes) override;
    std::string NarrowUnicodeText(IniEncoding encoding, std::string_view body) override;
    std::string FileNameFromText(std::string_view text) override;
    std::unique_ptr<SkinImage> LoadKeyedImage(const std::string& path) override;
    std::unique_ptr<AeroImage> LoadAeroImage(const std::string& path) override;
    std::unique_ptr<AeroSurface> MakeAeroSurface(const AeroImage& firstImage) override;
    int32_t WindowsMajorVersion() override;
    void ShowSkinError(SkinErrorKind kind, const std::string& detail) override;

private:
    HWND mainWindow_;
    DWORD majorVersion_;
};
