// The toggle hotkey: registration at start-up, and the main window's
// handling of WM_HOTKEY.
#include "app/Hotkey_win.h"

#include "app/KablamWindow_win.h"

static_assert(kHotkeyAlt == MOD_ALT && kHotkeyCtrl == MOD_CONTROL && kHotkeyShift == MOD_SHIFT &&
                  kHotkeyWin == MOD_WIN,
              "the modifier bits are RegisterHotKey's");

std::string ToggleHotkey::Register(HWND window, const std::string& text)
{
    Unregister();
    const HotkeyText parsed = ParseHotkey(text);
    switch (parsed.kind) {
    case HotkeyTextKind::kNone:
        return {};
    case HotkeyTextKind::kInvalid:
        return HotkeyInvalidMessage(text);
    case HotkeyTextKind::kChord:
        break;
    }
    if (!RegisterHotKey(window, kId, parsed.chord.modifiers | MOD_NOREPEAT,
                        parsed.chord.virtualKey))
        return HotkeyRefusedMessage(parsed.chord);
    window_ = window;
    return {};
}

void ToggleHotkey::Unregister()
{
    if (window_) {
        UnregisterHotKey(window_, kId);
        window_ = nullptr;
    }
}

void TKablamWindow::RegisterToggleHotkey()
{
    const std::string problem =
        toggleHotkey_.Register(Handle(), ReadSettingStr("Hotkey", kDefaultHotkey));
    // Said once, in a balloon at the tray icon: Kablam runs on without it.
    if (!problem.empty())
        ShowTrayBalloon(problem);
}

void TKablamWindow::OnToggleHotkey()
{
    // As the menu's Disable command, but never in the middle of a skin
    // load, the exit, or another stop that is still waiting for its effects.
    if (iBusy != 0 || iExiting != 0 || IsStopping() != 0)
        return;
    RunCommand(false, [this] { miDisableClick(); });
}
