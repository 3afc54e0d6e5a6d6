// Owners for Win32 handles: each closes its handle exactly once.
#pragma once

#include <windows.h>

#include <utility>

#include "win32/Gdiplus_win.h"

namespace win32 {

// A handle with a deleter; moves, never copies.
template <typename Handle, typename Traits>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return Traits::IsValid(handle_); }

    Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
    void Reset(Handle handle = Traits::Invalid())
    {
        if (Traits::IsValid(handle_))
            Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::Invalid();
};

// Traits of a handle whose empty value is null. Each owner's traits add the
// call that closes the handle: a call, not a pointer to the function, so
// that the counted test build's wrappers see it.
template <typename Handle>
struct NullEmpty {
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
};

struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;

struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { FindClose(h); }
};
using UniqueFindHandle = UniqueHandle<HANDLE, FindHandleTraits>;

template <typename GdiObject>
struct GdiObjectTraits : NullEmpty<GdiObject> {
    static void Close(GdiObject h) { DeleteObject(h); }
};
using UniqueGdiObject = UniqueHandle<HGDIOBJ, GdiObjectTraits<HGDIOBJ>>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniqueFont = UniqueHandle<HFONT, GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectTraits<HBRUSH>>;

struct MemoryDCTraits : NullEmpty<HDC> {
    static void Close(HDC h) { DeleteDC(h); }
};
using UniqueMemoryDC = UniqueHandle<HDC, MemoryDCTraits>;

struct MenuTraits : NullEmpty<HMENU> {
    static void Close(HMENU h) { DestroyMenu(h); }
};
using UniqueMenu = UniqueHandle<HMENU, MenuTraits>;

struct IconTraits : NullEmpty<HICON> {
    static void Close(HICON h) { DestroyIcon(h); }
};
using UniqueIcon = UniqueHandle<HICON, IconTraits>;

struct LibraryTraits : NullEmpty<HMODULE> {
    static void Close(HMODULE h) { FreeLibrary(h); }
};
using UniqueLibrary = UniqueHandle<HMODULE, LibraryTraits>;

struct WindowTraits : NullEmpty<HWND> {
    static void Close(HWND h) { DestroyWindow(h); }
};
using UniqueWindow = UniqueHandle<HWND, WindowTraits>;

struct DesktopTraits : NullEmpty<HDESK> {
    static void Close(HDESK h) { CloseDesktop(h); }
};
using UniqueDesktop = UniqueHandle<HDESK, DesktopTraits>;

struct HookTraits : NullEmpty<HHOOK> {
    static void Close(HHOOK h) { UnhookWindowsHookEx(h); }
};
using UniqueHook = UniqueHandle<HHOOK, HookTraits>;

struct MappedViewTraits : NullEmpty<void*> {
    static void Close(void* view) { UnmapViewOfFile(view); }
};
using UniqueMappedView = UniqueHandle<void*, MappedViewTraits>;

// GDI+ objects of the flat API.
struct GdiplusBitmapTraits : NullEmpty<Gdiplus::GpBitmap*> {
    static void Close(Gdiplus::GpBitmap* bitmap) { Gdiplus::DllExports::GdipDisposeImage(bitmap); }
};
using UniqueGdiplusBitmap = UniqueHandle<Gdiplus::GpBitmap*, GdiplusBitmapTraits>;

struct GdiplusGraphicsTraits : NullEmpty<Gdiplus::GpGraphics*> {
    static void Close(Gdiplus::GpGraphics* graphics)
    {
        Gdiplus::DllExports::GdipDeleteGraphics(graphics);
    }
};
using UniqueGdiplusGraphics = UniqueHandle<Gdiplus::GpGraphics*, GdiplusGraphicsTraits>;

// A memory DC compatible with the given DC (the screen's when null).
inline UniqueMemoryDC CreateMemoryDC(HDC compatibleWith = nullptr)
{
    return UniqueMemoryDC(CreateCompatibleDC(compatibleWith));
}

// The device context of a window's client area, released on scope exit.
class ClientDC {
public:
    explicit ClientDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~ClientDC()
    {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back when it ends:
// a bitmap can be in one DC at a time, and a DC must hold its own objects
// again before it is deleted. Declared after the DC's and the object's
// owners, it ends before either.
class ScopedSelect {
public:
    ScopedSelect() = default;
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object))
    {
        if (old_ == HGDI_ERROR)
            old_ = nullptr;
    }
    ~ScopedSelect() { Restore(); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ScopedSelect(ScopedSelect&& other) noexcept
        : dc_(other.dc_),
          old_(std::exchange(other.old_, nullptr))
    {
    }
    ScopedSelect& operator=(ScopedSelect&& other) noexcept
    {
        if (this != &other) {
            Restore();
            dc_ = other.dc_;
            old_ = std::exchange(other.old_, nullptr);
        }
        return *this;
    }

    // Whether the object went in (and the previous one will come back).
    explicit operator bool() const { return old_ != nullptr; }

private:
    void Restore()
    {
        if (old_ != nullptr)
            SelectObject(dc_, std::exchange(old_, nullptr));
    }

    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A critical section; Lock() gives a guard for one read or one
// read-modify-write.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&cs_); }
    ~CriticalSection() { DeleteCriticalSection(&cs_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    class Guard {
    public:
        explicit Guard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
        ~Guard() { LeaveCriticalSection(&cs_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CRITICAL_SECTION& cs_;
    };
    Guard Lock() { return Guard(cs_); }

private:
    CRITICAL_SECTION cs_;
};

}  // namespace win32
