/*
 * Draws one frame of an effect in either display mode. In glass mode the surface's GDI+ graphics
 * is cleared, then the image is drawn through the identity colour matrix whose alpha factor comes
 * from GlassColourMatrix. Otherwise the frame is copied from a source DC to the window's DC, with
 * a plain blit when the sizes match and a clipped stretch when they do not.
 */
#include "effect/FrameDrawing_win.h"

#include "effect/EffectEngine.h"

#include "win32/Gdiplus_win.h"

#include <algorithm>

using namespace Gdiplus;

void DrawAeroFrame(const GdiAeroSurface& surface, const GdiplusAeroImage& image, int32_t alpha)
{
    GpGraphics* graphics = surface.AeroGraphics();
    if (!graphics)
        return;
    // Clearing to ARGB 0 (transparent black) keeps the previous frame from showing through the new
    // image's translucent pixels.
    DllExports::GdipGraphicsClear(graphics, 0);

    const ColourMatrix scale = GlassColourMatrix(alpha);
    ColorMatrix matrix;
    // The engine's ColourMatrix and GDI+'s ColorMatrix are separate types with the same layout, so
    // the entries are copied one by one.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            matrix.m[row][column] = scale.m[row][column];
    }
    GpImageAttributes* attributes = nullptr;
    // If the attributes cannot be created, the surface stays cleared and nothing is drawn for this
    // step.
    if (DllExports::GdipCreateImageAttributes(&attributes) != Ok)
        return;
    DllExports::GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &matrix,
                                                  nullptr, ColorMatrixFlagsDefault);
    const INT w = image.Width();
    const INT h = image.Height();
    // The source and destination rectangles are both the image's own size, so the image is drawn
    // unscaled at (0, 0).
    DllExports::GdipDrawImageRectRectI(graphics, image.Bitmap(), 0, 0, w, h, 0, 0, w, h, UnitPixel,
                                       attributes, nullptr, nullptr);
    DllExports::GdipDisposeImageAttributes(attributes);
}

void CopyFrame(HDC source, int32_t sourceWidth, int32_t sourceHeight, int32_t w, int32_t h,
               HDC target, int32_t clientWidth, int32_t clientHeight)
{
    if (w <= 0 || h <= 0)
        return;
    // A plain copy happens only when the source holds the whole frame; otherwise the code falls
    // through to the clipped stretch.
    if (IsUnscaledCopy(w, h, clientWidth, clientHeight) && w <= sourceWidth && h <= sourceHeight) {
        BitBlt(target, 0, 0, clientWidth, clientHeight, source, 0, 0, SRCCOPY);
        return;
    }
    // Clip the frame to what the source holds; the visible part keeps the
    // scale of the whole frame.
    const int32_t copyWidth = std::min(w, sourceWidth);
    const int32_t copyHeight = std::min(h, sourceHeight);
    // Example: client width 200, frame width 100, source width 80 gives copyWidth 80 and
    // targetWidth 200 × 80 / 100 = 160. The product is formed in 64 bits.
    const int32_t targetWidth =
        static_cast<int32_t>(static_cast<int64_t>(clientWidth) * copyWidth / w);
    const int32_t targetHeight =
        static_cast<int32_t>(static_cast<int64_t>(clientHeight) * copyHeight / h);
    // COLORONCOLOR makes each target pixel one source pixel, never a blend of neighbours.
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, targetWidth, targetHeight, source, 0, 0, copyWidth, copyHeight,
               SRCCOPY);
}
