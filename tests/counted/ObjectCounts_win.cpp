// The counting wrappers of Kablam_counted and the shared block they keep up
// to date. This file itself calls the real functions: it is the one source
// of the counted program that is compiled without CountedWin32_win.h.
#include "tests/counted/ObjectCounts_win.h"

#include <windows.h>

namespace {

using namespace object_counts;

// The shared block, made at the first count and kept for the life of the
// process. Counting goes on in a private block if it cannot be shared.
SharedCounts& Counts()
{
    // The static is initialised once per process, thread-safely. A mapping backed by the paging
    // file starts zero-filled, so every count starts at 0. The mapping handle is never closed, so
    // the block lasts as long as the process.
    static SharedCounts* counts = [] {
        const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  sizeof(SharedCounts), kSharedName);
        void* view =
            mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(SharedCounts)) : nullptr;
        // Zero-initialised, like a fresh mapping, so the counts start from 0 here too.
        static SharedCounts fallback{};
        auto* block = view ? static_cast<SharedCounts*>(view) : &fallback;
        // Stamped on every start so that kablam_counts can refuse a block laid out differently.
        block->layoutVersion = kLayoutVersion;
        block->processId = GetCurrentProcessId();
        return block;
    }();
    return *counts;
}

// Passes the handle through unchanged. A null handle means the making call failed, and nothing is
// counted for it.
template <typename Handle>
Handle Created(Kind kind, Handle handle)
{
    if (!handle)
        return handle;
    SharedCounts& counts = Counts();
    InterlockedIncrement(&counts.created[kind]);
    // Only GDI kinds (bitmap and after, device contexts included) move gdiLive. USER kinds show
    // only in created and deleted.
    if (IsGdiKind(kind)) {
        const LONG live = InterlockedIncrement(&counts.gdiLive);
        // A reader may reset the peak meanwhile: raise it, never lower it.
        for (LONG peak = counts.gdiPeak; live > peak; peak = counts.gdiPeak) {
            if (InterlockedCompareExchange(&counts.gdiPeak, live, peak) == peak)
                break;
        }
    }
    return handle;
}

// Counts a successful free; hands back the freeing call's result.
template <typename Result>
Result Deleted(Kind kind, Result result)
{
    // A nonzero result means success: TRUE from the BOOL frees, and 1 from ReleaseDC. Failed frees
    // change no count.
    if (result) {
        InterlockedIncrement(&Counts().deleted[kind]);
        if (IsGdiKind(kind))
            InterlockedDecrement(&Counts().gdiLive);
    }
    return result;
}

// OBJ_EXTPEN folds into pens. Any other type, or 0 for a handle that names no object, becomes the
// other GDI kind.
Kind KindOfGdiObject(HGDIOBJ object)
{
    switch (GetObjectType(object)) {
    case OBJ_BITMAP:
        return kBitmap;
    case OBJ_BRUSH:
        return kBrush;
    case OBJ_FONT:
        return kFont;
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return kPen;
    case OBJ_REGION:
        return kRegion;
    default:
        return kOtherGdi;
    }
}

// The counts are shared from the start, so a reader finds them even before
// the first window exists.
const bool kShared = (Counts(), true);

}  // namespace

namespace kablam_counted {

// This file is built without the routing macros, so `::CreateWindowExA` is the real function.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    return Created(kWindow, ::CreateWindowExA(exStyle, className, windowName, style, x, y, width,
                                              height, parent, menu, instance, param));
}

BOOL DestroyWindow(HWND window)
{
    return Deleted(kWindow, ::DestroyWindow(window));
}

HHOOK SetWindowsHookExA(int id, HOOKPROC procedure, HINSTANCE module, DWORD threadId)
{
    return Created(kHook, ::SetWindowsHookExA(id, procedure, module, threadId));
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    return Deleted(kHook, ::UnhookWindowsHookEx(hook));
}

HMENU CreateMenu()
{
    return Created(kMenu, ::CreateMenu());
}

HMENU CreatePopupMenu()
{
    return Created(kMenu, ::CreatePopupMenu());
}

BOOL DestroyMenu(HMENU menu)
{
    return Deleted(kMenu, ::DestroyMenu(menu));
}

HICON CreateIconIndirect(PICONINFO info)
{
    return Created(kIcon, ::CreateIconIndirect(info));
}

HICON CopyIcon(HICON icon)
{
    return Created(kIcon, ::CopyIcon(icon));
}

BOOL DestroyIcon(HICON icon)
{
    return Deleted(kIcon, ::DestroyIcon(icon));
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // The real call is made first, and the chosen kind depends only on type and flags.
    const HANDLE image = ::LoadImageA(instance, name, type, cx, cy, flags);
    // Shared icons and cursors belong to the system.
    if (type == IMAGE_BITMAP)
        return Created(kBitmap, image);
    if (!(flags & LR_SHARED))
        return Created(kIcon, image);
    return image;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    // Follows the same rule as LoadImageA.
    const HANDLE image = ::LoadImageW(instance, name, type, cx, cy, flags);
    if (type == IMAGE_BITMAP)
        return Created(kBitmap, image);
    if (!(flags & LR_SHARED))
        return Created(kIcon, image);
    return image;
}

HDC CreateCompatibleDC(HDC dc)
{
    // A memory DC is a GDI kind, so it raises gdiLive until DeleteDC.
    return Created(kMemoryDC, ::CreateCompatibleDC(dc));
}

BOOL DeleteDC(HDC dc)
{
    return Deleted(kMemoryDC, ::DeleteDC(dc));
}

HDC GetDC(HWND window)
{
    // A DC held between GetDC and ReleaseDC counts toward gdiLive like any other GDI object.
    return Created(kWindowDC, ::GetDC(window));
}

HDC GetWindowDC(HWND window)
{
    return Created(kWindowDC, ::GetWindowDC(window));
}

HDC GetDCEx(HWND window, HRGN clip, DWORD flags)
{
    return Created(kWindowDC, ::GetDCEx(window, clip, flags));
}

int ReleaseDC(HWND window, HDC dc)
{
    return Deleted(kWindowDC, ::ReleaseDC(window, dc));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    return Created(kBitmap, ::CreateCompatibleBitmap(dc, width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const VOID* bits)
{
    return Created(kBitmap, ::CreateBitmap(width, height, planes, bitCount, bits));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, VOID** bits, HANDLE section,
                         DWORD offset)
{
    return Created(kBitmap, ::CreateDIBSection(dc, info, usage, bits, section, offset));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const VOID* bits,
                       const BITMAPINFO* info, UINT usage)
{
    return Created(kBitmap, ::CreateDIBitmap(dc, header, init, bits, info, usage));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return Created(kBrush, ::CreateSolidBrush(colour));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    return Created(kBrush, ::CreateBrushIndirect(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    return Created(kBrush, ::CreatePatternBrush(bitmap));
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    return Created(kFont, ::CreateFontIndirectA(font));
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    return Created(kFont, ::CreateFontIndirectW(font));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    return Created(kFont, ::CreateFontA(height, width, escapement, orientation, weight, italic,
                                        underline, strikeOut, charSet, outPrecision, clipPrecision,
                                        quality, pitchAndFamily, faceName));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    return Created(kPen, ::CreatePen(style, width, colour));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return Created(kRegion, ::CreateRectRgn(left, top, right, bottom));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return Created(kRegion, ::CreateEllipticRgn(left, top, right, bottom));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    return Created(kRegion, ::CreateRoundRectRgn(left, top, right, bottom, width, height));
}

BOOL DeleteObject(HGDIOBJ object)
{
    // The kind is read before the free: once deleted, the handle no longer names an object of any
    // type. For example, a freed bitmap adds one to the bitmap deletions and takes one from
    // gdiLive.
    const Kind kind = KindOfGdiObject(object);
    return Deleted(kind, ::DeleteObject(object));
}

}  // namespace kablam_counted
