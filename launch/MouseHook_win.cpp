#include "launch/MouseHook_win.h"

#include <cstdint>

namespace {

// The hook procedure has no context of its own: the one hook of the
// program finds its thread object here.
std::atomic<MouseHookThread*> activeHook{nullptr};

// The thread's own request to install the hook again.
constexpr UINT kReinstallMessage = WM_APP + 1;

// A hook called this late after its event has probably been given up on by
// the system, which then removes it on newer versions without telling: the
// hook is installed again to be sure. Well below the shortest timeout.
constexpr DWORD kLateEventMs = 200;

}  // namespace

bool MouseHookThread::Start(HWND target, UINT message)
{
    if (thread_)
        return true;
    target_ = target;
    message_ = message;
    desktop_ = GetThreadDesktop(GetCurrentThreadId());
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!ready_)
        return false;
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
    if (thread_) {
        // Clicks are answered before anything else this program does.
        SetThreadPriority(thread_, THREAD_PRIORITY_HIGHEST);
        WaitForSingleObject(ready_, INFINITE);
    }
    CloseHandle(ready_);
    ready_ = nullptr;
    if (thread_ && !installed_)
        Stop();
    return thread_ != nullptr;
}

void MouseHookThread::Stop()
{
    if (!thread_)
        return;
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    threadId_ = 0;
}

void MouseHookThread::Reinstall()
{
    if (thread_)
        PostThreadMessageA(threadId_, kReinstallMessage, 0, 0);
}

DWORD WINAPI MouseHookThread::ThreadMain(void* self)
{
    static_cast<MouseHookThread*>(self)->Run();
    return 0;
}

bool MouseHookThread::Install()
{
    if (hook_)
        UnhookWindowsHookEx(hook_);
    hook_ = SetWindowsHookExA(WH_MOUSE_LL, LowLevelMouseProc, GetModuleHandleA(nullptr), 0);
    return hook_ != nullptr;
}

void MouseHookThread::Run()
{
    // The thread's message queue exists before anyone posts to it.
    // The hook watches the desktop of the thread that sets it: the one the
    // program's windows are on.
    if (desktop_)
        SetThreadDesktop(desktop_);
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    activeHook.store(this);
    installed_ = Install();
    SetEvent(ready_);
    if (!installed_) {
        activeHook.store(nullptr);
        return;
    }
    // The system calls the hook from inside this loop's waits.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kReinstallMessage) {
            Install();
            reinstalls_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (hook_)
        UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    installed_ = false;
    activeHook.store(nullptr);
}

LRESULT CALLBACK MouseHookThread::LowLevelMouseProc(int code, WPARAM wParam, LPARAM lParam)
{
    MouseHookThread* self = activeHook.load(std::memory_order_acquire);
    if (code == HC_ACTION && self)
        self->OnMouseEvent(wParam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MouseHookThread::OnMouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event)
{
    // The message is the one the system is about to post, so it names the
    // logical button: with swapped buttons the physical left button already
    // comes as WM_RBUTTONDOWN.
    int side = 0;
    bool isDown = false;
    switch (message) {
    case WM_LBUTTONDOWN:
        side = 0;
        isDown = true;
        break;
    case WM_LBUTTONUP:
        side = 0;
        isDown = false;
        break;
    case WM_RBUTTONDOWN:
        side = 1;
        isDown = true;
        break;
    case WM_RBUTTONUP:
        side = 1;
        isDown = false;
        break;
    default:
        return;
    }
    // Only this thread writes the count: the number goes with the event,
    // and counts once the event is on its way.
    const uint32_t number = (posted_[side].load(std::memory_order_relaxed) + 1) & kEventNumberMask;
    const WPARAM packed = static_cast<WPARAM>(side) | (isDown ? 2u : 0u) | (number << 2);
    if (PostMessageA(target_, message_, packed, static_cast<LPARAM>(event.time)))
        posted_[side].store(number, std::memory_order_release);
    if (static_cast<int32_t>(GetTickCount() - event.time) > static_cast<int32_t>(kLateEventMs))
        PostThreadMessageA(GetCurrentThreadId(), kReinstallMessage, 0, 0);
}
