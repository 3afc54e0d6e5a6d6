/*
 * Binds Window objects to native windows and carries timer state to the system.
 * RegisterWindowClass points a class at the shared WindowProcedure, and Create passes the object
 * pointer as the creation parameter. WindowProcedure stores that pointer at WM_NCCREATE, sends
 * each later message to the virtual HandleMessage, turns any escaping exception into a report plus
 * OnHandlerError, and unbinds the object at WM_NCDESTROY. WindowTimer records its enabled flag and
 * interval and applies them to SetTimer or KillTimer once attached to a window.
 */
#include "win32/Window_win.h"

#include "win32/MessageBoundary_win.h"

#include <exception>

namespace win32 {

bool Window::RegisterWindowClass(const char* className, UINT style, HICON icon, HICON smallIcon,
                                 HBRUSH background)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // An existing class of this name in this module is kept as it is: the style, icons and
    // background given now are ignored, and the call still returns true.
    if (GetClassInfoExA(instance, className, &existing))
        return true;

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = &Window::WindowProcedure;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassExA(&wc) != 0;
}

Window::~Window()
{
    // This runs in the base destructor, so messages sent while the window is being destroyed reach
    // Window's own HandleMessage, not a derived override.
    Destroy();
}

bool Window::Create(const char* className, const char* caption, DWORD style, DWORD exStyle, int x,
                    int y, int width, int height, HWND owner)
{
    // The object pointer rides along to WM_NCCREATE.
    hwnd_ = CreateWindowExA(exStyle, className, caption, style, x, y, width, height, owner, nullptr,
                            GetModuleHandleA(nullptr), this);
    // If creation is refused after WM_NCCREATE, the assignment leaves hwnd_ null.
    return hwnd_ != nullptr;
}

void Window::Destroy()
{
    if (hwnd_)
        DestroyWindow(hwnd_);  // WM_NCDESTROY clears hwnd_
}

SIZE Window::ClientSize() const
{
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void Window::SetClientSize(int width, int height)
{
    RECT rc{0, 0, width, height};
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE));
    // The rectangle grows by the frame, caption and any menu, and left and top may go negative, so
    // the size is taken as right minus left.
    AdjustWindowRectEx(&rc, style, GetMenu(hwnd_) != nullptr, exStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

RECT Window::WindowRect() const
{
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc;
}

void Window::MoveTo(int left, int top)
{
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultHandling(message, wParam, lParam);
}

LRESULT CALLBACK Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* self = nullptr;
    // lpCreateParams is the pointer Create passed; a window of this class made some other way gets
    // null and only default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        self = static_cast<Window*>(create->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    // Messages before WM_NCCREATE find no stored pointer yet and take this path.
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);

    // The message boundary: no exception goes on into the system's code.
    LRESULT result = 0;
    try {
        result = self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        result = self->RecoverFromHandlerError(message, error.what());
    } catch (...) {
        result = self->RecoverFromHandlerError(message, "unknown error");
    }
    // Unbinding comes after the handler, so HandleMessage still sees WM_NCDESTROY with hwnd_ set;
    // once hwnd_ is null, a later Destroy does nothing.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        // Last thing: the object may delete itself here.
        self->OnNativeWindowDestroyed();
    }
    return result;
}

LRESULT Window::RecoverFromHandlerError(UINT message, const char* what) noexcept
{
    // The handle is copied before OnHandlerError runs, which may destroy the window and clear
    // hwnd_.
    const HWND hwnd = hwnd_;
    ReportHandlerError(what);
    try {
        OnHandlerError(message);
    } catch (const std::exception& error) {
        ReportHandlerError(error.what());
    } catch (...) {
        ReportHandlerError("unknown error");
    }
    return AnswerAfterHandlerError(hwnd, message);
}

void WindowTimer::Attach(HWND hwnd)
{
    hwnd_ = hwnd;
    Apply();
}

void WindowTimer::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Apply();
}

void WindowTimer::SetInterval(UINT interval)
{
    if (interval_ == interval)
        return;
    interval_ = interval;
    Apply();
}

void WindowTimer::Apply()
{
    // Before Attach, changes only record the state, and Attach applies it.
    if (!hwnd_)
        return;
    // An interval of 0 counts as disabled. Calling SetTimer again with the same id replaces the
    // running timer, so its count starts over.
    if (enabled_ && interval_ > 0)
        SetTimer(hwnd_, id_, interval_, nullptr);
    else
        KillTimer(hwnd_, id_);
}

}  // namespace win32
