// Helpers for the Windows-side tests of the effect window: image files
// written here (bitmaps byte by byte, PNGs by GDI+ itself), DIB pixels read
// back, and a main window stand-in for TBombWindow.
#pragma once

#include "dib_canvas.h"
#include "gdiplus_test_support.h"
#include "test_files_win.h"

#include <windows.h>

#include "win32/Gdiplus_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effect/BombWindow_win.h"

namespace effect_test {

// A folder of its own under the system's temporary folder, removed with
// what the test wrote into it.
class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        path_ = std::string(base) + "kablam-effect-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter_++);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder()
    {
        for (const std::string& file : files_)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The full path of a file in the folder, deleted with it.
    std::string File(const std::string& name)
    {
        files_.push_back(path_ + "\\" + name);
        return files_.back();
    }

private:
    static inline int counter_ = 0;
    std::string path_;
    std::vector<std::string> files_;
};

// Writes a 24-bit bottom-up Windows bitmap file.
inline bool WriteBmp24(const std::string& path, int width, int height,
                       const std::function<COLORREF(int, int)>& pixel)
{
    return test_files::WriteFileBytes(path, test_files::EncodeBmp24(width, height, pixel));
}

// Writes a 32-bit PNG with alpha, encoded by GDI+ from non-premultiplied
// ARGB pixels.
inline bool WritePng32(const std::string& path, int width, int height,
                       const std::function<Argb(int, int)>& pixel)
{
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    std::vector<Argb> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                pixel(x, y);
    }
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(pixels.data()), &bitmap) != Ok)
        return false;
    // The PNG encoder's class id, {557CF406-1A04-11D3-9A73-0000F81EF32E}.
    const CLSID pngEncoder = {
        0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    std::wstring widePath(path.begin(), path.end());
    const Status status = GdipSaveImageToFile(bitmap, widePath.c_str(), &pngEncoder, nullptr);
    GdipDisposeImage(bitmap);
    return status == Ok;
}

// The pixels of any 32 bpp DIB section, read through its section record.
inline Argb DibPixel(HBITMAP dib, int x, int y)
{
    GdiFlush();
    DIBSECTION section{};
    if (GetObjectA(dib, sizeof section, &section) != sizeof section || !section.dsBm.bmBits)
        return 0xDEADBEEF;
    const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) +
                      static_cast<ptrdiff_t>(y) * section.dsBm.bmWidthBytes;
    return reinterpret_cast<const Argb*>(row)[x];
}

// The main window as the effect windows see it, with what they told it.
class FakeEffectHost : public EffectHost {
public:
    virtual ~FakeEffectHost() = default;

    int IsStopping() override
    {
        ++ticksSeen;
        return stopping;
    }
    void AddActiveEffects(int delta) override { activeEffects += delta; }
    ScreenPoint& DownCentre(int side) override { return downCentre[side]; }

    int stopping = 0;
    int activeEffects = 0;
    int ticksSeen = 0;
    ScreenPoint downCentre[2] = {};
};

}  // namespace effect_test
