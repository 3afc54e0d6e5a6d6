// MouseHookThread: a low-level mouse hook on a thread of its own. The
// system calls the hook for every mouse event of the desktop and waits for
// it, so the hook does nothing but post each press and release of the left
// and right buttons, with the event's time, to a window; that window's
// thread may be busy (a fade, a message box) without stalling the pointer.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

class MouseHookThread {
public:
    MouseHookThread() = default;
    ~MouseHookThread() { Stop(); }
    MouseHookThread(const MouseHookThread&) = delete;
    MouseHookThread& operator=(const MouseHookThread&) = delete;

    // Starts the thread and installs the hook; each press and release is
    // posted to target as message, wParam = side (0 left, 1 right), plus 2
    // when the button went down, plus the event's number times 4; lParam =
    // the event's time (tick count).
    // Returns false when the thread or the hook could not be made.
    bool Start(HWND target, UINT message);
    // Removes the hook and ends the thread.
    void Stop();
    bool Running() const { return thread_ != nullptr; }

    // Installs the hook again: the system removes a hook that once took
    // too long to answer, without saying so.
    void Reinstall();

    // The number of the side's last event posted; each event carries its
    // own, so the receiver can tell whether one is still on its way.
    uint32_t Posted(int side) const { return posted_[side].load(std::memory_order_acquire); }
    // Times the hook was installed again.
    uint32_t Reinstalls() const { return reinstalls_.load(std::memory_order_relaxed); }

    // wParam of a posted event.
    static int EventSide(WPARAM wParam) { return static_cast<int>(wParam & 1); }
    static bool EventIsDown(WPARAM wParam) { return (wParam & 2) != 0; }
    static uint32_t EventNumber(WPARAM wParam)
    {
        return static_cast<uint32_t>(wParam >> 2) & kEventNumberMask;
    }
    static constexpr uint32_t kEventNumberMask = 0x3FFFFFFF;

private:
    static DWORD WINAPI ThreadMain(void* self);
    static LRESULT CALLBACK LowLevelMouseProc(int code, WPARAM wParam, LPARAM lParam);
    void Run();
    bool Install();
    void OnMouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event);

    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE ready_ = nullptr;
    HDESK desktop_ = nullptr;
    bool installed_ = false;
    HHOOK hook_ = nullptr;
    HWND target_ = nullptr;
    UINT message_ = 0;
    std::atomic<uint32_t> posted_[2] = {};
    std::atomic<uint32_t> reinstalls_{0};
};
