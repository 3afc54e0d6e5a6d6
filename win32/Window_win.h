// The form layer: a window object bound to its native window, a window
// timer, and the hidden message pump helpers. Small on purpose.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// A top-level window whose messages go to HandleMessage. The object is
// stored at WM_NCCREATE, so every message after that reaches it. Window
// objects cannot be copied: the native window points at this object.
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Registers a window class once per process and name; its procedure
    // routes every message to the Window object that created the window.
    static bool RegisterWindowClass(const char* className, UINT style = 0, HICON icon = nullptr,
                                    HICON smallIcon = nullptr, HBRUSH background = nullptr);

    HWND Handle() const { return hwnd_; }

    // Creates the native window. The class must be registered.
    bool Create(const char* className, const char* caption, DWORD style, DWORD exStyle, int x,
                int y, int width, int height, HWND owner);
    void Destroy();

    bool IsVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }
    void Show(int command = SW_SHOW) { ShowWindow(hwnd_, command); }
    void Hide() { ShowWindow(hwnd_, SW_HIDE); }

    SIZE ClientSize() const;
    // Resizes the window so that its client area is width x height.
    void SetClientSize(int width, int height);
    RECT WindowRect() const;
    // Moves the window's top-left corner without sizing, activating or
    // changing its z-order.
    void MoveTo(int left, int top);

protected:
    // Handles one message; the default is the system's default handling.
    // An exception it lets out stops at the window procedure, which reports
    // it (win32/MessageBoundary_win.h) and calls OnHandlerError.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcA(hwnd_, message, wParam, lParam);
    }
    // Called once the native window is gone (after WM_NCDESTROY).
    virtual void OnNativeWindowDestroyed() {}
    // Called after HandleMessage let an exception out (it has been reported
    // already): the window puts itself back into a known state. The
    // message's answer is AnswerAfterHandlerError's.
    virtual void OnHandlerError(UINT message) { (void)message; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT RecoverFromHandlerError(UINT message, const char* what) noexcept;

    HWND hwnd_ = nullptr;
};

// A window timer: while enabled, the owning window receives WM_TIMER with
// this id every Interval() ms. Changing the interval of an enabled timer
// restarts its count, like the framework timers the forms were designed for.
class WindowTimer {
public:
    WindowTimer(UINT_PTR id, UINT interval, bool enabled)
        : id_(id),
          interval_(interval),
          enabled_(enabled)
    {
    }
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    // Binds the timer to its window once the native window exists; starts
    // it when it was enabled in the form description.
    void Attach(HWND hwnd);

    UINT_PTR Id() const { return id_; }
    UINT Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void SetInterval(UINT interval);

private:
    void Apply();

    HWND hwnd_ = nullptr;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_;
};

// Delivers this thread's messages, waiting for new ones as needed, for as
// long as keepGoing() is true. A WM_QUIT met on the way is posted again
// afterwards, so the main loop still ends.
template <typename Condition>
void PumpMessagesWhile(Condition keepGoing)
{
    bool quit = false;
    WPARAM exitCode = 0;
    while (keepGoing()) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();  // the next message (a timer tick, say) wakes us
            continue;
        }
        if (msg.message == WM_QUIT) {
            quit = true;
            exitCode = msg.wParam;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (quit)
        PostQuitMessage(static_cast<int>(exitCode));
}

}  // namespace win32
