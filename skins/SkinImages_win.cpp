#include "skins/SkinImages_win.h"

#include <cstdlib>
#include <limits>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Paths are 8-bit text in the system code page; GDI+ opens wide names.
std::wstring WideFromSystemCodePage(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

struct ImageDisposer {
    void operator()(GpImage* image) const { GdipDisposeImage(image); }
};
using OwnedGdiplusImage = std::unique_ptr<GpImage, ImageDisposer>;

struct GraphicsDeleter {
    void operator()(GpGraphics* graphics) const { GdipDeleteGraphics(graphics); }
};
using OwnedGraphics = std::unique_ptr<GpGraphics, GraphicsDeleter>;

bool IsSelected(HGDIOBJ previous)
{
    return previous != nullptr && previous != HGDI_ERROR;
}

// The colour of a bitmap's top-left pixel, or CLR_INVALID.
COLORREF ReadTopLeftPixel(HBITMAP bitmap)
{
    const MemoryDC dc(nullptr);
    if (dc.Handle() == nullptr)
        return CLR_INVALID;
    const HGDIOBJ previous = SelectObject(dc.Handle(), bitmap);
    if (!IsSelected(previous))
        return CLR_INVALID;
    const COLORREF colour = GetPixel(dc.Handle(), 0, 0);
    SelectObject(dc.Handle(), previous);
    return colour;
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

GdiSkinImage::~GdiSkinImage()
{
    DeleteObject(bitmap_);
}

std::unique_ptr<GdiSkinImage> GdiSkinImage::LoadFromFile(const std::string& path)
{
    const auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        return nullptr;
    std::unique_ptr<GdiSkinImage> image(new GdiSkinImage(bitmap, 0, 0, CLR_INVALID));

    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight == 0) {
        return nullptr;
    }
    image->width_ = info.bmWidth;
    image->height_ = std::abs(info.bmHeight);
    image->keyColour_ = ReadTopLeftPixel(bitmap);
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

GdiplusAeroImage::~GdiplusAeroImage()
{
    GdipDisposeImage(bitmap_);
}

std::unique_ptr<GdiplusAeroImage> GdiplusAeroImage::LoadFromFile(const std::string& path)
{
    // 1. The file, without its embedded colour management.
    GpBitmap* fileBitmap = nullptr;
    if (GdipCreateBitmapFromFile(WideFromSystemCodePage(path).c_str(), &fileBitmap) != Ok ||
        fileBitmap == nullptr) {
        return nullptr;
    }
    const OwnedGdiplusImage file(fileBitmap);

    // 2. Its size.
    UINT width = 0;
    UINT height = 0;
    constexpr UINT kLargest = static_cast<UINT>(std::numeric_limits<INT>::max());
    if (GdipGetImageWidth(file.get(), &width) != Ok ||
        GdipGetImageHeight(file.get(), &height) != Ok || width == 0 || height == 0 ||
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
    std::unique_ptr<GdiplusAeroImage> image(new GdiplusAeroImage(copyBitmap, w, h));
    GpGraphics* graphicsObject = nullptr;
    if (GdipGetImageGraphicsContext(copyBitmap, &graphicsObject) != Ok ||
        graphicsObject == nullptr) {
        return nullptr;
    }
    const OwnedGraphics graphics(graphicsObject);
    if (GdipSetCompositingMode(graphics.get(), CompositingModeSourceCopy) != Ok ||
        GdipDrawImageRectI(graphics.get(), file.get(), 0, 0, w, h) != Ok) {
        return nullptr;
    }
    return image;  // the graphics object, then the file bitmap, go here
}

// --- GdiAeroSurface

std::unique_ptr<GdiAeroSurface> GdiAeroSurface::Create(HWND mainWindow, int32_t width,
                                                       int32_t height)
{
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
    const HDC windowDC = GetDC(mainWindow);
    if (windowDC == nullptr)
        return nullptr;
    surface->hAeroDC_ = CreateCompatibleDC(windowDC);
    surface->hAeroDib_ = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ReleaseDC(mainWindow, windowDC);
    if (surface->hAeroDC_ == nullptr || surface->hAeroDib_ == nullptr)
        return nullptr;

    const HGDIOBJ previous = SelectObject(surface->hAeroDC_, surface->hAeroDib_);
    if (!IsSelected(previous))
        return nullptr;
    surface->hAeroOldBitmap_ = previous;

    if (GdipCreateFromHDC(surface->hAeroDC_, &surface->AeroGraphics_) != Ok) {
        surface->AeroGraphics_ = nullptr;
        return nullptr;
    }
    return surface;
}

GdiAeroSurface::~GdiAeroSurface()
{
    // The order is important: the graphics object draws on the DC.
    if (AeroGraphics_ != nullptr)
        GdipDeleteGraphics(AeroGraphics_);
    if (hAeroDC_ != nullptr) {
        if (hAeroOldBitmap_ != nullptr)
            SelectObject(hAeroDC_, hAeroOldBitmap_);
        DeleteDC(hAeroDC_);
    }
    if (hAeroDib_ != nullptr)
        DeleteObject(hAeroDib_);
}

// --- Access from the drawing code

const GdiSkinImage& AsGdiImage(const SkinImage& image)
{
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

MemoryDC::MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith))
{
}

MemoryDC::~MemoryDC()
{
    if (dc_ != nullptr)
        DeleteDC(dc_);
}

ImageSelection::ImageSelection(HDC memoryDC, const SkinImage& image) : dc_(memoryDC)
{
    if (dc_ == nullptr)
        return;
    const HGDIOBJ previous = SelectObject(dc_, AsGdiImage(image).Bitmap());
    if (IsSelected(previous))
        previous_ = previous;
}

ImageSelection::~ImageSelection()
{
    if (previous_ != nullptr)
        SelectObject(dc_, previous_);
}
