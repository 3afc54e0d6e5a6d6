// DPI awareness per thread. The program is per-monitor aware (its
// manifest says so); the about box alone is created unaware, so that the
// system stretches its pixel layout as it always has. Windows creates a
// window with the awareness of the creating thread and runs its window
// procedure with that awareness, so code that creates effect windows or
// reads the cursor from inside the about box's procedure (its timers, the
// tray callback) first restores the program's own awareness.
//
// SetThreadDpiAwarenessContext is Windows 10 1607 and later; before it,
// every scope here does nothing and the whole program has the manifest's
// awareness (system-aware on Windows 7 and 8, per monitor on 8.1).
#pragma once

#include <windows.h>

namespace win32 {

class ScopedThreadDpiAwareness {
public:
    using Context = HANDLE;  // DPI_AWARENESS_CONTEXT

    // The thread runs with context until the scope ends; null: unchanged.
    explicit ScopedThreadDpiAwareness(Context context)
    {
        if (context && Api().set)
            previous_ = Api().set(context);
    }
    ~ScopedThreadDpiAwareness()
    {
        if (previous_)
            Api().set(previous_);
    }
    ScopedThreadDpiAwareness(const ScopedThreadDpiAwareness&) = delete;
    ScopedThreadDpiAwareness& operator=(const ScopedThreadDpiAwareness&) = delete;

    // DPI_AWARENESS_CONTEXT_UNAWARE.
    static Context Unaware() { return reinterpret_cast<Context>(static_cast<INT_PTR>(-1)); }

    // The awareness the process started with (its manifest's), taken the
    // first time it is asked for: ask once at start-up, before any scope.
    static Context Program()
    {
        static const Context program = Api().get ? Api().get() : nullptr;
        return program;
    }

private:
    struct Functions {
        using Set = Context(WINAPI*)(Context);
        using Get = Context(WINAPI*)();
        Set set = nullptr;
        Get get = nullptr;
    };
    static const Functions& Api()
    {
        static const Functions functions = [] {
            Functions f;
            // user32 is loaded already; nothing is loaded by name here.
            if (const HMODULE user32 = GetModuleHandleA("user32.dll")) {
                f.set = reinterpret_cast<Functions::Set>(reinterpret_cast<void*>(
                    GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
                f.get = reinterpret_cast<Functions::Get>(reinterpret_cast<void*>(
                    GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
            }
            if (!f.set || !f.get)
                f = Functions{};
            return f;
        }();
        return functions;
    }

    Context previous_ = nullptr;
};

}  // namespace win32
