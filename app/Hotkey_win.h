// The global hotkey that toggles Disable, registered on the main window.
#pragma once

#include "app/Hotkey.h"

#include <windows.h>

#include <string>

class ToggleHotkey {
public:
    // WM_HOTKEY's wParam for this hotkey.
    static constexpr int kId = 1;

    ToggleHotkey() = default;
    ToggleHotkey(const ToggleHotkey&) = delete;
    ToggleHotkey& operator=(const ToggleHotkey&) = delete;
    ~ToggleHotkey() { Unregister(); }

    // Registers the chord that text names (Kablam.ini's `Hotkey` value) for
    // the window, without auto-repeat. Returns what the user must be told:
    // empty when the hotkey is registered or the text asks for none, else
    // why there is no hotkey (the text is no hotkey, or another program
    // holds the chord).
    std::string Register(HWND window, const std::string& text);

    // Gives the chord back to the system; nothing when none is registered.
    void Unregister();

private:
    HWND window_ = nullptr;
};
