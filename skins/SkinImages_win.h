// The Windows image objects of a skin: the colour-keyed image (a DIB section
// loaded from a Windows bitmap file), the alpha image (a GDI+ 32-bit ARGB
// bitmap) and the per-record alpha drawing surface. GDI+ must be started
// before any of them is made and shut down only after the last is gone.
#pragma once

#include <memory>
#include <string>

#include "win32/Handles_win.h"

#include "skins/SkinEffect.h"

// A colour-keyed image. It holds exactly one GDI object, its bitmap, so that
// four records of 2048 images stay well inside a process's GDI object quota;
// drawing selects it into a shared memory DC (ImageSelection).
class GdiSkinImage final : public SkinImage {
public:
    // Loads a Windows bitmap file (path in UTF-8); null when it cannot be
    // decoded.
    static std::unique_ptr<GdiSkinImage> LoadFromFile(const std::string& path);

    GdiSkinImage(const GdiSkinImage&) = delete;
    GdiSkinImage& operator=(const GdiSkinImage&) = delete;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    uint32_t KeyColour() const override { return keyColour_; }  // read once, at load
    HBITMAP Bitmap() const { return bitmap_.Get(); }

private:
    GdiSkinImage(HBITMAP bitmap, int32_t width, int32_t height, COLORREF keyColour);

    win32::UniqueBitmap bitmap_;
    int32_t width_;
    int32_t height_;
    COLORREF keyColour_;
};

// An image of the alpha set: a GDI+ bitmap in 32 bpp non-premultiplied ARGB
// holding the file's pixels. The file itself is not kept open.
class GdiplusAeroImage final : public AeroImage {
public:
    // Decodes any format GDI+ reads (path in UTF-8); null when it cannot.
    static std::unique_ptr<GdiplusAeroImage> LoadFromFile(const std::string& path);

    GdiplusAeroImage(const GdiplusAeroImage&) = delete;
    GdiplusAeroImage& operator=(const GdiplusAeroImage&) = delete;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    Gdiplus::GpBitmap* Bitmap() const { return bitmap_.Get(); }

private:
    GdiplusAeroImage(Gdiplus::GpBitmap* bitmap, int32_t width, int32_t height);

    win32::UniqueGdiplusBitmap bitmap_;
    int32_t width_;
    int32_t height_;
};

// The scratch surface on which a glass effect window composes each step: a
// memory DC holding a top-down 32 bpp DIB section the size of alpha image 0,
// with a GDI+ graphics object on it. Larger alpha images are clipped by it.
class GdiAeroSurface final : public AeroSurface {
public:
    // Made compatible with mainWindow's DC (the screen's when null).
    static std::unique_ptr<GdiAeroSurface> Create(HWND mainWindow, int32_t width, int32_t height);

    GdiAeroSurface(const GdiAeroSurface&) = delete;
    GdiAeroSurface& operator=(const GdiAeroSurface&) = delete;

    HDC hAeroDC() const { return hAeroDC_.Get(); }
    HBITMAP hAeroDib() const { return hAeroDib_.Get(); }
    Gdiplus::GpGraphics* AeroGraphics() const { return AeroGraphics_.Get(); }

private:
    GdiAeroSurface() = default;

    // Members end in reverse order, and the order is important: the graphics
    // object first (it draws on the DC), then the DC gets its own bitmap back,
    // then the DC goes, then the DIB section.
    win32::UniqueBitmap hAeroDib_;
    win32::UniqueMemoryDC hAeroDC_;
    win32::ScopedSelect dibSelection_;
    win32::UniqueGdiplusGraphics AeroGraphics_;
};

// The Windows objects behind a record's portable image interfaces (every
// image of the Windows build is one of these).
const GdiSkinImage& AsGdiImage(const SkinImage& image);
const GdiplusAeroImage& AsGdiplusImage(const AeroImage& image);
const GdiAeroSurface& AsGdiSurface(const AeroSurface& surface);

// A colour-keyed image selected into a memory DC for one drawing operation,
// as a BitBlt or StretchBlt source. The DC's previous bitmap goes back at
// the end of the scope: a bitmap can be selected into one DC at a time, and
// the next window that draws the same image needs it free.
class ImageSelection {
public:
    ImageSelection(HDC memoryDC, const SkinImage& image);

    // The memory DC with the image in it; null when it could not be selected.
    HDC Source() const { return selection_ ? dc_ : nullptr; }

private:
    HDC dc_;
    win32::ScopedSelect selection_;
};
