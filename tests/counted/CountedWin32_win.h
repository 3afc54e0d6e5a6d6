// Included ahead of every source file of Kablam_counted (never of the
// shipped program): the Win32 functions that make or free the program's own
// GDI and USER objects are routed through counting wrappers, so a leak test
// can read how many of each the program holds. Nothing else changes.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "win32/Gdiplus_win.h"

namespace kablam_counted {

// USER objects.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Each wrapper below hands back what the real function returns; its definition counts an object
// only when that result shows success. For DestroyWindow, each successful call counts as one freed
// window, and child windows destroyed along with it are not counted separately.
BOOL DestroyWindow(HWND window);
HMENU CreateMenu();
// Counted under the same kind as CreateMenu, so menus from either function are balanced by
// DestroyMenu.
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
HICON CreateIconIndirect(PICONINFO info);
// A copy counts as a new icon, just as CreateIconIndirect does, and is balanced by DestroyIcon.
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
HHOOK SetWindowsHookExA(int id, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Bitmaps are counted as GDI bitmaps whatever the flags. Icons and cursors are counted as icons
// only when LR_SHARED is absent.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);

// GDI objects.
HDC CreateCompatibleDC(HDC dc);
// Pairs with CreateCompatibleDC under the memory DC kind.
BOOL DeleteDC(HDC dc);
// GetDC, GetWindowDC and GetDCEx all count under the window DC kind, which ReleaseDC balances.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
int ReleaseDC(HWND window, HDC dc);
// Every bitmap maker counts as a bitmap. Bitmaps are freed through DeleteObject, which finds an
// object's kind from the handle itself.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const VOID* bits);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, VOID** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const VOID* bits,
                       const BITMAPINFO* info, UINT usage);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HPEN CreatePen(int style, int width, COLORREF colour);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
// Brushes, fonts, pens, regions and bitmaps are all freed here, so this one wrapper balances all
// of those makers.
BOOL DeleteObject(HGDIOBJ object);

}  // namespace kablam_counted

// Function-like, so only calls are routed; `::Name(...)` becomes
// `::kablam_counted::Name(...)`, which names the same wrapper.
#define CreateWindowExA(...) kablam_counted::CreateWindowExA(__VA_ARGS__)
// The system headers are included above before these macros exist. Defined earlier, the macros
// would rewrite the headers' own declarations of the same names.
#define DestroyWindow(...) kablam_counted::DestroyWindow(__VA_ARGS__)
#define CreateMenu(...) kablam_counted::CreateMenu(__VA_ARGS__)
#define CreatePopupMenu(...) kablam_counted::CreatePopupMenu(__VA_ARGS__)
#define DestroyMenu(...) kablam_counted::DestroyMenu(__VA_ARGS__)
#define CreateIconIndirect(...) kablam_counted::CreateIconIndirect(__VA_ARGS__)
#define CopyIcon(...) kablam_counted::CopyIcon(__VA_ARGS__)
#define DestroyIcon(...) kablam_counted::DestroyIcon(__VA_ARGS__)
#define SetWindowsHookExA(...) kablam_counted::SetWindowsHookExA(__VA_ARGS__)
#define UnhookWindowsHookEx(...) kablam_counted::UnhookWindowsHookEx(__VA_ARGS__)
// A generic name such as LoadImage is an object-like macro that becomes LoadImageA. The result is
// rescanned with the following parenthesis, so this macro still routes the call.
#define LoadImageA(...) kablam_counted::LoadImageA(__VA_ARGS__)
#define LoadImageW(...) kablam_counted::LoadImageW(__VA_ARGS__)
#define CreateCompatibleDC(...) kablam_counted::CreateCompatibleDC(__VA_ARGS__)
#define DeleteDC(...) kablam_counted::DeleteDC(__VA_ARGS__)
#define GetDC(...) kablam_counted::GetDC(__VA_ARGS__)
#define GetWindowDC(...) kablam_counted::GetWindowDC(__VA_ARGS__)
#define GetDCEx(...) kablam_counted::GetDCEx(__VA_ARGS__)
#define ReleaseDC(...) kablam_counted::ReleaseDC(__VA_ARGS__)
#define CreateCompatibleBitmap(...) kablam_counted::CreateCompatibleBitmap(__VA_ARGS__)
#define CreateBitmap(...) kablam_counted::CreateBitmap(__VA_ARGS__)
#define CreateDIBSection(...) kablam_counted::CreateDIBSection(__VA_ARGS__)
#define CreateDIBitmap(...) kablam_counted::CreateDIBitmap(__VA_ARGS__)
#define CreateSolidBrush(...) kablam_counted::CreateSolidBrush(__VA_ARGS__)
#define CreateBrushIndirect(...) kablam_counted::CreateBrushIndirect(__VA_ARGS__)
#define CreatePatternBrush(...) kablam_counted::CreatePatternBrush(__VA_ARGS__)
#define CreateFontIndirectA(...) kablam_counted::CreateFontIndirectA(__VA_ARGS__)
#define CreateFontIndirectW(...) kablam_counted::CreateFontIndirectW(__VA_ARGS__)
#define CreateFontA(...) kablam_counted::CreateFontA(__VA_ARGS__)
#define CreatePen(...) kablam_counted::CreatePen(__VA_ARGS__)
#define CreateRectRgn(...) kablam_counted::CreateRectRgn(__VA_ARGS__)
#define CreateEllipticRgn(...) kablam_counted::CreateEllipticRgn(__VA_ARGS__)
#define CreateRoundRectRgn(...) kablam_counted::CreateRoundRectRgn(__VA_ARGS__)
// The wrapper definitions are compiled without this header, so their `::Name` calls reach the real
// functions rather than themselves.
#define DeleteObject(...) kablam_counted::DeleteObject(__VA_ARGS__)
