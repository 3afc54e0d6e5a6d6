// A 32 bpp top-down DIB section to draw into and read back, and the ARGB
// pixel helpers that go with it, for the Windows-side tests.
#pragma once

#include <windows.h>

#include <cstdint>

#include "win32/Handles_win.h"

// An ARGB colour as GDI+ and 32 bpp DIBs hold it: 0xAARRGGBB.
using Argb = uint32_t;

constexpr Argb MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t AlphaOf(Argb c)
{
    return c >> 24;
}
constexpr uint32_t RedOf(Argb c)
{
    return (c >> 16) & 0xFF;
}
constexpr uint32_t GreenOf(Argb c)
{
    return (c >> 8) & 0xFF;
}
constexpr uint32_t BlueOf(Argb c)
{
    return c & 0xFF;
}

// The colour part of a DIB pixel as a COLORREF (0x00BBGGRR).
constexpr COLORREF ColourOf(Argb c)
{
    return RGB(RedOf(c), GreenOf(c), BlueOf(c));
}

// A top-down 32 bpp DIB section selected into a memory DC: a drawing target
// whose pixels the test reads directly.
class DibCanvas {
public:
    DibCanvas(int width, int height, Argb fill = MakeArgb(0x5A, 0x12, 0x34, 0x56))
        : width_(width),
          height_(height),
          dc_(win32::CreateMemoryDC())
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<Argb*>(bits);
        selection_ = win32::ScopedSelect(dc_.Get(), bitmap_.Get());
        Fill(fill);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    bool Valid() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(Argb value)
    {
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i)
            bits_[i] = value;
    }
    // The pixel as stored, after every pending GDI operation has finished.
    Argb At(int x, int y) const
    {
        GdiFlush();
        return bits_[y * width_ + x];
    }
    COLORREF ColourAt(int x, int y) const { return ColourOf(At(x, y)); }

    // How many pixels have this colour (alpha aside).
    int Count(COLORREF colour) const
    {
        int count = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x)
                count += ColourAt(x, y) == colour ? 1 : 0;
        }
        return count;
    }

private:
    int width_;
    int height_;
    // Released in reverse: the DC's own bitmap back, the DIB, then the DC.
    win32::UniqueMemoryDC dc_;
    win32::UniqueBitmap bitmap_;
    win32::ScopedSelect selection_;
    Argb* bits_ = nullptr;
};
