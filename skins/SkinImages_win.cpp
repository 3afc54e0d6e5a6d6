/*
 * Builds the Windows objects behind a skin's images: a colour-keyed DIB section loaded from a
 * bitmap file, a GDI+ 32 bpp ARGB copy of any image GDI+ decodes, and a memory DC holding a
 * top-down 32 bpp DIB with a GDI+ graphics object on it. Each factory stops at the first failing
 * step and returns null. The owning object is made early, so its destructor frees whatever was
 * gained up to that point. The As* casts and ImageSelection let drawing code reach the handles
 * behind the portable interfaces, and select a keyed image into a shared memory DC for one blit.
 */
#include "skins/SkinImages_win.h"

#include <cstdlib>
#include <limits>

#include "win32/WideText_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The colour of a bitmap's top-left pixel, or CLR_INVALID.
COLORREF ReadTopLeftPixel(HBITMAP bitmap)
{
    // GetPixel reads through a DC, so the bitmap is briefly selected into a private one. The
    // selection is declared after the DC, so it is undone before the DC is deleted.
    const win32::UniqueMemoryDC dc = win32::CreateMemoryDC();
    if (!dc)
        return CLR_INVALID;
    const win32::ScopedSelect selection(dc.Get(), bitmap);
    if (!selection)
        return CLR_INVALID;
    return GetPixel(dc.Get(), 0, 0);
}

}  // namespace

// --- GdiSkinImage

GdiSkinImage::GdiSkinImage(HBITMAP bitmap, int32_t width, int32_t height, COLORREF keyColour)
    : bitmap_(bitmap),
      width_(width),
      height_(height),
      keyColour_(keyColour)
{
}

std::unique_ptr<GdiSkinImage> GdiSkinImage::LoadFromFile(const std::string& path)
{
    const auto bitmap =
        static_cast<HBITMAP>(LoadImageW(nullptr, win32::WideFromUtf8(path).c_str(), IMAGE_BITMAP, 0,
                                        0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        return nullptr;
    // The image owns the bitmap from here on, so every early return below frees it. Width, height
    // and key colour are filled in once the bitmap has been inspected.
    std::unique_ptr<GdiSkinImage> image(new GdiSkinImage(bitmap, 0, 0, CLR_INVALID));

    BITMAP info{};
    // A bottom-up DIB reports a positive height and a top-down one a negative height, so only zero
    // is rejected, and abs gives the row count; for example, bmHeight -32 becomes height 32.
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight == 0) {
        return nullptr;
    }
    image->width_ = info.bmWidth;
    image->height_ = std::abs(info.bmHeight);
    image->keyColour_ = ReadTopLeftPixel(bitmap);
    // CLR_INVALID serves as the failure value, so a top-left pixel that cannot be read fails the
    // whole load.
    if (image->keyColour_ == CLR_INVALID)
        return nullptr;
    return image;
}

// --- GdiplusAeroImage

GdiplusAeroImage::GdiplusAeroImage(GpBitmap* bitmap, int32_t width, int32_t height)
    : bitmap_(bitmap),
      width_(width),
      height_(height)
{
}

std::unique_ptr<GdiplusAeroImage> GdiplusAeroImage::LoadFromFile(const std::string& path)
{
    // 1. The file, without its embedded colour management.
    GpBitmap* fileBitmap = nullptr;
    if (GdipCreateBitmapFromFile(win32::WideFromUtf8(path).c_str(), &fileBitmap) != Ok ||
        fileBitmap == nullptr) {
        return nullptr;
    }
    // Owns the decoded file, so every return below releases it.
    const win32::UniqueGdiplusBitmap file(fileBitmap);

    // 2. Its size.
    UINT width = 0;
    UINT height = 0;
    // GDI+ reports sizes as UINT but draws with INT; a size above the INT maximum would turn
    // negative in the casts below.
    constexpr UINT kLargest = static_cast<UINT>(std::numeric_limits<INT>::max());
    if (GdipGetImageWidth(file.Get(), &width) != Ok ||
        GdipGetImageHeight(file.Get(), &height) != Ok || width == 0 || height == 0 ||
        width > kLargest || height > kLargest) {
        return nullptr;
    }
    const INT w = static_cast<INT>(width);
    const INT h = static_cast<INT>(height);

    // 3. A 32 bpp ARGB copy of w x h. The copy replaces its transparent
    //    start outright, so every pixel keeps the file's alpha and colour.
    GpBitmap* copyBitmap = nullptr;
    if (GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &copyBitmap) != Ok ||
        copyBitmap == nullptr) {
        return nullptr;
    }
    // The image owns the copy at once, so a failure while drawing into it frees the copy.
    std::unique_ptr<GdiplusAeroImage> image(new GdiplusAeroImage(copyBitmap, w, h));
    GpGraphics* graphicsObject = nullptr;
    if (GdipGetImageGraphicsContext(copyBitmap, &graphicsObject) != Ok ||
        graphicsObject == nullptr) {
        return nullptr;
    }
    const win32::UniqueGdiplusGraphics graphics(graphicsObject);
    // Drawing into the explicit w x h rectangle keeps the copy at the file's pixel size rather
    // than one scaled by its resolution.
    if (GdipSetCompositingMode(graphics.Get(), CompositingModeSourceCopy) != Ok ||
        GdipDrawImageRectI(graphics.Get(), file.Get(), 0, 0, w, h) != Ok) {
        return nullptr;
    }
    return image;  // the graphics object, then the file bitmap, go here
}

// --- GdiAeroSurface

std::unique_ptr<GdiAeroSurface> GdiAeroSurface::Create(HWND mainWindow, int32_t width,
                                                       int32_t height)
{
    // Empty or negative sizes are rejected before any GDI object is made.
    if (width <= 0 || height <= 0)
        return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows run top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    std::unique_ptr<GdiAeroSurface> surface(new GdiAeroSurface());
    // The window DC is needed only as the model for compatible objects, and it is released before
    // any result is checked.
    const HDC windowDC = GetDC(mainWindow);
    if (windowDC == nullptr)
        return nullptr;
    surface->hAeroDC_ = win32::CreateMemoryDC(windowDC);
    surface->hAeroDib_.Reset(
        CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, nullptr, nullptr, 0));
    ReleaseDC(mainWindow, windowDC);
    // Both objects were attempted before this check, so the window DC is released on a single
    // path.
    if (!surface->hAeroDC_ || !surface->hAeroDib_)
        return nullptr;

    // Selecting the DIB makes the DC draw into it; the ScopedSelect keeps the DC's previous bitmap
    // to put back before the DC is deleted.
    surface->dibSelection_ = win32::ScopedSelect(surface->hAeroDC(), surface->hAeroDib());
    if (!surface->dibSelection_)
        return nullptr;

    GpGraphics* graphics = nullptr;
    // The graphics object is made last, after the DIB is in the DC, so it draws onto the section.
    if (GdipCreateFromHDC(surface->hAeroDC(), &graphics) != Ok)
        return nullptr;
    surface->AeroGraphics_.Reset(graphics);
    return surface;
}

// --- Access from the drawing code

const GdiSkinImage& AsGdiImage(const SkinImage& image)
{
    // The downcast is unchecked: the argument must really be a GdiSkinImage.
    return static_cast<const GdiSkinImage&>(image);
}

const GdiplusAeroImage& AsGdiplusImage(const AeroImage& image)
{
    return static_cast<const GdiplusAeroImage&>(image);
}

const GdiAeroSurface& AsGdiSurface(const AeroSurface& surface)
{
    return static_cast<const GdiAeroSurface&>(surface);
}

// With a null DC, no selection is attempted, and Source() then returns null.
ImageSelection::ImageSelection(HDC memoryDC, const SkinImage& image)
    : dc_(memoryDC),
      selection_(memoryDC != nullptr ? win32::ScopedSelect(memoryDC, AsGdiImage(image).Bitmap())
                                     : win32::ScopedSelect())
{
}
